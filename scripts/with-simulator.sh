#!/usr/bin/env bash
# Runs a command against the simulated board, linked as COM1 in a config home of its own
# inside the build folder (build/with-simulator/config), where COM2..COM8 lead nowhere, so that
# nothing of the machine's serial ports is ever opened; stops the board afterwards:
#
#   bash scripts/with-simulator.sh build/bin/kelvo-cli --port COM1 adc
#
# Or source it and call kelvo_start_simulator and kelvo_stop_simulator around your own steps,
# or kelvo_dead_ports and kelvo_link_simulator for config homes and boards of your own.
# KELVO_BUILD is the build folder (default: build); KELVO_SIM_HOME the folder of the config
# home (default: $KELVO_BUILD/with-simulator); KELVO_SIM_OPTIONS adds kelvo-sim options, e.g.
# KELVO_SIM_OPTIONS="--line-speed --late-first-byte 30". The simulator's display and journal of
# commands go to $KELVO_SIM_HOME/kelvo-sim.log, or to the terminal with KELVO_SIM_SHOW=1.

# A config home (the folder XDG_CONFIG_HOME names) whose COM1..COM8 all lead nowhere.
kelvo_dead_ports() {  # config home
    local ports=$1/_KV-Tools/KelvoM/ports n
    mkdir -p "$ports"
    for n in 1 2 3 4 5 6 7 8; do
        ln -sfn "$1/no-such-device" "$ports/COM$n"
    done
}

# Starts kelvo-sim of $KELVO_BUILD linked as COMn of the config home, with its output in the
# log, and returns once the link leads to it; its pid is then in KELVO_SIM_PID.
kelvo_link_simulator() {  # config home, COM number, log, kelvo-sim options...
    local home=$1 number=$2 log=$3
    shift 3
    local simulator=${KELVO_BUILD:-build}/bin/kelvo-sim
    local link=$home/_KV-Tools/KelvoM/ports/COM$number
    if [ ! -x "$simulator" ]; then
        echo "with-simulator: $simulator is not built" >&2
        return 1
    fi
    if [ -e "$link" ]; then
        echo "with-simulator: COM$number of $home already leads to a board" >&2
        return 1
    fi
    XDG_CONFIG_HOME=$home "$simulator" --link "COM$number" "$@" >"$log" 2>&1 &
    KELVO_SIM_PID=$!
    local tries
    for tries in $(seq 600); do
        [ -e "$link" ] && return 0
        if ! kill -0 "$KELVO_SIM_PID" 2>/dev/null; then
            cat "$log" >&2
            return 1
        fi
        sleep 0.05
    done
    echo "with-simulator: kelvo-sim did not link COM$number after $tries tries" >&2
    return 1
}

kelvo_start_simulator() {
    local build=${KELVO_BUILD:-build}
    local folder=${KELVO_SIM_HOME:-$(cd "$build" && pwd)/with-simulator}
    local log=$folder/kelvo-sim.log
    [ "${KELVO_SIM_SHOW:-0}" = 1 ] && log=/dev/stdout
    if [ -e "$folder/config/_KV-Tools/KelvoM/ports/COM1" ]; then
        echo "with-simulator: COM1 of $folder/config already leads to a board" >&2
        return 1
    fi
    kelvo_dead_ports "$folder/config"
    export XDG_CONFIG_HOME=$folder/config
    # shellcheck disable=SC2086 # the options are words on purpose
    kelvo_link_simulator "$XDG_CONFIG_HOME" 1 "$log" ${KELVO_SIM_OPTIONS:-}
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
