#!/usr/bin/env bash
# Runs a command against the simulated board, linked as COM1 in a config home of its own
# inside the build folder (build/with-simulator/config), where COM2..COM8 lead nowhere, so that
# nothing of the machine's serial ports is ever opened; stops the board afterwards:
#
#   bash scripts/with-simulator.sh build/bin/kelvo-cli --port COM1 adc
#
# Or source it and call kelvo_start_simulator and kelvo_stop_simulator around your own steps.
# KELVO_BUILD is the build folder (default: build); KELVO_SIM_HOME the folder of the config
# home (default: $KELVO_BUILD/with-simulator); KELVO_SIM_OPTIONS adds kelvo-sim options, e.g.
# KELVO_SIM_OPTIONS="--line-speed --late-first-byte 30". The simulator's display and journal of
# commands go to $KELVO_SIM_HOME/kelvo-sim.log, or to the terminal with KELVO_SIM_SHOW=1.

kelvo_start_simulator() {
    local build=${KELVO_BUILD:-build}
    local folder=${KELVO_SIM_HOME:-$(cd "$build" && pwd)/with-simulator}
    local ports=$folder/config/_KV-Tools/KelvoM/ports
    if [ ! -x "$build/bin/kelvo-sim" ]; then
        echo "with-simulator: $build/bin/kelvo-sim is not built" >&2
        return 1
    fi
    if [ -e "$ports/COM1" ]; then
        echo "with-simulator: COM1 of $folder/config already leads to a board" >&2
        return 1
    fi
    mkdir -p "$ports"
    local n
    for n in 1 2 3 4 5 6 7 8; do
        ln -sfn "$folder/no-such-device" "$ports/COM$n"
    done
    export XDG_CONFIG_HOME=$folder/config
    local log=$folder/kelvo-sim.log
    [ "${KELVO_SIM_SHOW:-0}" = 1 ] && log=/dev/stdout
    # shellcheck disable=SC2086 # the options are words on purpose
    "$build/bin/kelvo-sim" --link COM1 ${KELVO_SIM_OPTIONS:-} >"$log" 2>&1 &
    KELVO_SIM_PID=$!
    local tries
    for tries in $(seq 100); do
        [ -e "$ports/COM1" ] && return 0
        if ! kill -0 "$KELVO_SIM_PID" 2>/dev/null; then
            cat "$folder/kelvo-sim.log" >&2
            return 1
        fi
        sleep 0.05
    done
    echo "with-simulator: kelvo-sim did not link COM1 after $tries tries" >&2
    return 1
}

kelvo_stop_simulator() {
    [ -n "${KELVO_SIM_PID:-}" ] || return 0
    kill -TERM "$KELVO_SIM_PID" 2>/dev/null || true
    wait "$KELVO_SIM_PID" 2>/dev/null || true
    KELVO_SIM_PID=
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    if [ $# -eq 0 ]; then
        echo "usage: scripts/with-simulator.sh COMMAND [ARGUMENTS...]" >&2
        exit 2
    fi
    kelvo_start_simulator
    trap kelvo_stop_simulator EXIT
    "$@"
fi
