# Sourced by scripts/test and scripts/bench: a private X display, stopped on
# exit. Xvfb picks a free display number itself and writes it to a pipe
# (-displayfd), so parallel runs never race for one number. The private
# session D-Bus comes from running the command under `dbus-run-session`;
# end_bus_services ends what that bus started before the bus and the
# display go. Nothing here touches the learner's own desktop session.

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

# Run on the private session bus, last: ends the services it started on
# demand (their environment names it as their starter), which would outlive
# the bus and find the display gone. They are asked first, and killed after 5 s.
end_bus_services() {
  local pids=() file
  while IFS= read -r file; do
    file=${file#/proc/}
    pids+=("${file%/environ}")
  done < <(grep -lzxF "DBUS_STARTER_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-none}" /proc/[0-9]*/environ 2>/dev/null)
  [ ${#pids[@]} -gt 0 ] || return 0
  kill "${pids[@]}" 2>/dev/null || true
  local tries=0
  while kill -0 "${pids[@]}" 2>/dev/null && [ $tries -lt 50 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  kill -9 "${pids[@]}" 2>/dev/null || true
}
