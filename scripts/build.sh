# Sourced by ./run, ./test and bench/run: configures and builds one build folder.

# zelm_build BUILD_DIR [cmake options...]
zelm_build() {
    local build=$1
    shift
    cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
    # Automoc knows only the headers it saw last time; a header added to a globbed folder since then
    # would go without its moc. Dropping the stamps makes every automoc step look again (cheap when
    # nothing changed).
    find "$build" -path '*_autogen/timestamp' -delete 2>/dev/null || true
    cmake --build "$build"
}
