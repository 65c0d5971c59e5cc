# Sourced by scripts/test and scripts/bench: a private X display, stopped on
# exit. Xvfb picks a free display number itself and writes it to a pipe
# (-displayfd), so parallel runs never race for one number. The private
# session D-Bus comes from running the command under `dbus-run-session`.
# Nothing here touches the learner's own desktop session.

start_display() {
  local fifo
  fifo=$(mktemp -u /tmp/dravin-displayfd.XXXXXX)
  mkfifo "$fifo"
  exec {DRAVIN_DISPLAY_FD}<>"$fifo"
  rm -f "$fifo"
  Xvfb -displayfd "${DRAVIN_DISPLAY_FD}" -screen 0 1280x1024x24 -nolisten tcp >/tmp/dravin-xvfb-$$.log 2>&1 &
  DRAVIN_XVFB_PID=$!
  local n=""
  if ! read -r -t 20 n <&"${DRAVIN_DISPLAY_FD}" || [ -z "$n" ]; then
    echo "session: Xvfb did not start within 20 s (see /tmp/dravin-xvfb-$$.log)" >&2
    exit 1
  fi
  exec {DRAVIN_DISPLAY_FD}<&-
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
