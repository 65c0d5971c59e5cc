#!/usr/bin/env bash
# Runs a test executable on a session bus of its own, with a runtime folder
# of its own: the services its bus starts (the accessibility bus's launcher
# above all, whose socket is named after the X display) then keep their
# sockets there, never beside those of the run's shared session. What the
# bus started ends before the bus and the folder go.
# A first argument --config-file=FILE names the bus's configuration.
config=()
case "${1:-}" in
  --config-file=*) config=("$1"); shift ;;
esac
[ "${1:-}" = "--" ] && shift
dir=$(mktemp -d /tmp/dravin-runtime-XXXXXX) || exit 1
chmod 700 "$dir"
session="$(cd "$(dirname "$0")/../../scripts/lib" && pwd)/session.sh"
XDG_RUNTIME_DIR="$dir" dbus-run-session "${config[@]}" -- bash -c \
  'source "$1"; shift; status=0; "$@" || status=$?; end_bus_services; exit $status' \
  private-runtime-session "$session" "$@"
status=$?
rm -rf "$dir"
exit $status
