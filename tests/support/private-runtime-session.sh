#!/bin/sh
# Runs a test executable on a session bus of its own, with a runtime folder
# of its own: the services its bus starts (the accessibility bus's launcher
# above all, whose socket is named after the X display) then keep their
# sockets there, never beside those of the run's shared session.
dir=$(mktemp -d /tmp/dravin-runtime-XXXXXX) || exit 1
chmod 700 "$dir"
XDG_RUNTIME_DIR="$dir" dbus-run-session -- "$@"
status=$?
rm -rf "$dir"
exit $status
