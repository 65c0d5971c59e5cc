# Sourced by scripts/test and scripts/bench: a private X display (Xvfb on a
# free display number), stopped on exit. The private session D-Bus comes from
# running the command under `dbus-run-session`. Nothing here touches the
# learner's own desktop session.

start_display() {
  local n=90
  while [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ]; do n=$((n + 1)); done
  Xvfb ":${n}" -screen 0 1280x1024x24 -nolisten tcp >"/tmp/dravin-xvfb-${n}.log" 2>&1 &
  DRAVIN_XVFB_PID=$!
  for _ in $(seq 1 200); do
    [ -e "/tmp/.X11-unix/X${n}" ] && break
    sleep 0.05
  done
  export DISPLAY=":${n}"
  unset WAYLAND_DISPLAY
  trap stop_display EXIT
}

stop_display() {
  if [ -n "${DRAVIN_XVFB_PID:-}" ]; then
    kill "${DRAVIN_XVFB_PID}" 2>/dev/null || true
    wait "${DRAVIN_XVFB_PID}" 2>/dev/null || true
  fi
}
