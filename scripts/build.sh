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

# zelm_build_quiet BUILD_DIR [cmake options...]: as zelm_build, but shows what the build said only when it
# failed.
zelm_build_quiet() {
    local log
    log=$(mktemp)
    if ! zelm_build "$@" >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        return 1
    fi
    rm -f "$log"
}
