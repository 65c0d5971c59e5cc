# Sourced by scripts/test and scripts/bench: a private X display, stopped on
# exit. Xvfb picks a free display number itself and writes it to a pipe
# (-displayfd), so parallel runs never race for one number. The private
# session D-Bus comes from running the command under `dbus-run-session`;
# end_bus_services ends what that bus started before the bus goes, and the
# display's end what outlived its parent there. Nothing here touches the
# learner's own desktop session.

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
  end_display_orphans
  if [ -n "${DRAVIN_XVFB_PID:-}" ]; then
    kill "${DRAVIN_XVFB_PID}" 2>/dev/null || true
    wait "${DRAVIN_XVFB_PID}" 2>/dev/null || true
  fi
}

# Asks the processes to end, and kills those still running after 5 s.
end_processes() {
  [ $# -gt 0 ] || return 0
  kill "$@" 2>/dev/null || true
  local tries=0
  while kill -0 "$@" 2>/dev/null && [ $tries -lt 50 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  kill -9 "$@" 2>/dev/null || true
}

# The processes whose environment holds the line $1.
processes_with() {
  local file
  while IFS= read -r file; do
    file=${file#/proc/}
    echo "${file%/environ}"
  done < <(grep -lzxF "$1" /proc/[0-9]*/environ 2>/dev/null)
}

# Run on the private session bus, last: ends the services it started on
# demand (their environment names it as their starter), which would outlive
# the bus and find the display gone.
end_bus_services() {
  local pids=()
  mapfile -t pids < <(processes_with "DBUS_STARTER_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-none}")
  end_processes "${pids[@]}"
}

# A field of /proc/PID/stat, counted from the state (3) on: the name before
# it may hold spaces.
stat_field() { sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f$(($2 - 2)); }

# Ends what outlived its parent on the private display since it started (a
# service another service started, such as the accessibility bus's
# registry): it is the run's, and would find the display gone.
end_display_orphans() {
  [ -n "${DRAVIN_XVFB_PID:-}" ] || return 0
  local since pids=() pid
  since=$(stat_field "${DRAVIN_XVFB_PID}" 22)
  [ -n "$since" ] || return 0
  for pid in $(processes_with "DISPLAY=${DISPLAY:-none}"); do
    if [ "$(stat_field "$pid" 4)" = 1 ] && [ "$(stat_field "$pid" 22)" -ge "$since" ] 2>/dev/null; then pids+=("$pid"); fi
  done
  end_processes "${pids[@]}"
}
