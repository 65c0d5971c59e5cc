# Sourced by scripts/run, scripts/test and scripts/bench: configures and
# builds one preset. Extra arguments go to the build (e.g. --target dravin).
build_preset() {
  local preset="$1"
  shift
  cmake --preset "$preset" >/dev/null
  # A target's moc step runs again when a file it read changes, but not when
  # the target gains a file (a new header with its source): then CMake only
  # rewrites the target's AutogenInfo.json. Such a target's moc looks again.
  local info folder stamp
  while IFS= read -r info; do
    folder=$(dirname "$info")
    stamp="$(dirname "$(dirname "$folder")")/$(basename "$folder" .dir)/timestamp"
    if [ -e "$stamp" ] && [ "$info" -nt "$stamp" ]; then rm -f "$stamp"; fi
  done < <(find "build/$preset" -path '*_autogen.dir/AutogenInfo.json' 2>/dev/null)
  cmake --build --preset "$preset" "$@"
}
