# Sourced by scripts/run, scripts/test and scripts/bench: configures and
# builds one preset. Extra arguments go to the build (e.g. --target dravin).
build_preset() {
  local preset="$1"
  shift
  cmake --preset "$preset" >/dev/null
  # Qt's moc step can miss a header added since the last build; make it look again.
  find "build/$preset" -path '*_autogen/timestamp' -delete 2>/dev/null || true
  cmake --build --preset "$preset" "$@"
}
