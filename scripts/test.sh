#!/usr/bin/env bash
# Checks the sources' formatting, builds everything with warnings as errors and runs every
# test; then the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer, a
# short run of each fuzz target, and last the Windows package (with a Qt for Windows built once
# per machine) run under Wine. Ends with the time of each stage.
set -euo pipefail
cd "$(dirname "$0")/.."

timings=()
stage() {
    local name=$1 started=$SECONDS
    shift
    "$@"
    timings+=("$name: $((SECONDS - started)) s")
}

linux_suite() {
    # kelvo-cli.exe and the Windows test programs, cross-built; WineTests runs them under Wine.
    cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
        -DKELVO_SQLITE_SOURCE="$(scripts/fetch-sqlite-source.sh | tail -n 1)" \
        -DCMAKE_BUILD_TYPE=Release -DKELVO_WERROR=ON
    cmake --build build-win -j"$(nproc)"
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_WERROR=ON \
        -DKELVO_WINDOWS_BIN="$PWD/build-win/bin"
    cmake --build build -j"$(nproc)"
    scripts/run-suite.sh build
}

stage "set-up" scripts/setup-debian.sh
stage "formatting" scripts/check-format.sh
# On a new machine Qt for Windows is the longest step of all. It builds at the lowest priority
# while the Linux stages run, on what they leave of the processors, and the Windows stage waits
# for it; should it fail here, the Windows stage builds it again and shows why.
# It gets a process group of its own (job control on for that one command), so that leaving
# early, on a failed stage or an interrupt, ends all of it: its ninja stops the compilers it
# started, the cache's lock goes with the last of them, and a build stopped half-way is never
# marked complete.
qt_build=
stop_qt_build() {
    [ -n "$qt_build" ] || return 0
    kill -TERM -- "-$qt_build" 2>/dev/null || true
    wait "$qt_build" 2>/dev/null || true
}
trap stop_qt_build EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
qt_log=$(mktemp)
set -m
nice -n 19 scripts/build-qt-windows.sh >"$qt_log" 2>&1 &
qt_build=$!
set +m
stage "Linux and cross builds, suite" linux_suite
stage "sanitized suite" scripts/test-sanitized.sh
stage "fuzz" scripts/test-fuzz.sh
wait "$qt_build" || echo "Qt for Windows failed in the background: $(tail -n 5 "$qt_log")" >&2
qt_build=
timings+=("$(grep -h '^Qt for Windows built in' "$qt_log" || echo 'Qt for Windows: built before')")
stage "Windows package under Wine" scripts/test-windows-program.sh

printf 'Stage times:\n'
printf '  %s\n' "${timings[@]}"
