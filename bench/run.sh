#!/usr/bin/env bash
# Builds and runs the benchmarks, then measures the whole programs against the simulated
# board: kelvo-demo's start-up, idle CPU and peak memory, kelvo-sim's, and kelvo-cli adc with
# the line timing off and on. It measures and prints; it judges nothing.
#
#   bash bench/run.sh [BUILD_FOLDER]        (default: build)
#
# Extra Google Benchmark options go in BENCH_OPTIONS, e.g. BENCH_OPTIONS=--benchmark_min_time=2
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
"$root/bench/setup.sh" >/dev/null
build=${1:-$root/build}
idle_seconds=5
cli_runs=10
startup_runs=5

# A new build folder is made for release; an existing one keeps its own settings.
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake "$build" >/dev/null
cmake --build "$build" -j2 --target serial_bench window_bench compare_bench long_chart_bench records_bench \
    kelvo-demo kelvo-sim kelvo-cli >/dev/null
bin=$build/bin

echo "== serial_bench"
# shellcheck disable=SC2086 # the options are words on purpose
"$bin/serial_bench" ${BENCH_OPTIONS:-}
echo "== window_bench"
# shellcheck disable=SC2086
"$bin/window_bench" ${BENCH_OPTIONS:-}
echo "== long_chart_bench: a day and a week opened whole, a million readings recorded"
# shellcheck disable=SC2086
"$bin/long_chart_bench" ${BENCH_OPTIONS:-}
echo "== compare_bench: ours, QSerialPort and pyserial on the same boards"
"$bin/compare_bench" ${COMPARE_TICKS:-}
echo "== records_bench: what recording adds to a self-test, the yield over a million runs"
"$bin/records_bench" ${RECORDS_RUNS:-}

# shellcheck source=scripts/with-simulator.sh
source "$root/scripts/with-simulator.sh"
export KELVO_BUILD=$build

# A throw-away config home: COM1 the board as fast as the pty allows, COM2 the board at line
# speed, the other ports nowhere.
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME=$work/config
kelvo_dead_ports "$XDG_CONFIG_HOME"
start_simulator() {  # config home, COM number, log file, options...
    kelvo_link_simulator "$@"
    pids+=("$KELVO_SIM_PID")
}
start_simulator "$XDG_CONFIG_HOME" 1 "$work/sim1.log"
start_simulator "$XDG_CONFIG_HOME" 2 "$work/sim2.log" --quiet --line-speed
sim_pid=${pids[0]}

now_ms() { echo $(($(date +%s%N) / 1000000)); }
wait_for_lines() {  # file, text, count; fails after 20 s
    local deadline=$(($(now_ms) + 20000))
    until [ "$(grep -c "$2" "$1")" -ge "$3" ]; do
        [ "$(now_ms)" -lt "$deadline" ] || return 1
        sleep 0.005
    done
}
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
peak_kib() { awk '/^VmHWM/ {print $2}' "/proc/$1/status"; }

# Start-up: from the launch until the board's clock is set (the board found; its outputs go
# next), and until the first poll tick reads the ADC, the second read after the one the
# window makes while it is built (one polling period, 1000 ms, after the start).
mkdir -p "$XDG_CONFIG_HOME/_KV-Tools"
printf '[General]\nPort=COM1\n' >"$XDG_CONFIG_HOME/_KV-Tools/KelvoM.conf"
launched=$(now_ms)
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bin/kelvo-demo" >"$work/demo.log" 2>&1 &
demo_pid=$!
pids+=("$demo_pid")
wait_for_lines "$work/sim1.log" "clock set to" 1
board_found=$(($(now_ms) - launched))
wait_for_lines "$work/sim1.log" "AR  ADC read" 2
first_tick=$(($(now_ms) - launched))

# Idle: the window open, polling the board once a second.
demo_before=$(cpu_ticks "$demo_pid")
sim_before=$(cpu_ticks "$sim_pid")
sleep "$idle_seconds"
ticks_per_second=$(getconf CLK_TCK)
demo_cpu=$(awk -v a="$demo_before" -v b="$(cpu_ticks "$demo_pid")" -v hz="$ticks_per_second" \
    -v s="$idle_seconds" 'BEGIN {printf "%.2f", 100 * (b - a) / hz / s}')
sim_cpu=$(awk -v a="$sim_before" -v b="$(cpu_ticks "$sim_pid")" -v hz="$ticks_per_second" \
    -v s="$idle_seconds" 'BEGIN {printf "%.2f", 100 * (b - a) / hz / s}')

demo_peak=$(peak_kib "$demo_pid")
sim_peak=$(peak_kib "$sim_pid")
# The window's polling would share the board with kelvo-cli.
kill "$demo_pid"

# Start-up with no board at all and with a silent one: from the launch until the window runs,
# taken as the moment the program has closed on a SIGTERM sent as soon as it catches the
# signal (a request made during the start-up waits until the window runs; closing then costs
# a write and a save). Each in a config home of its own, median of several runs.
catches_sigterm() {  # pid
    local mask
    mask=$(awk '/^SigCgt/ {print $2}' "/proc/$1/status" 2>/dev/null) || return 1
    [ -n "$mask" ] && (((16#$mask >> 14) & 1))
}
startup_ms() {  # config home
    local times=() launched pid
    for _ in $(seq "$startup_runs"); do
        launched=$(date +%s%N)
        XDG_CONFIG_HOME=$1 QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bin/kelvo-demo" \
            >/dev/null 2>&1 &
        pid=$!
        until catches_sigterm "$pid"; do sleep 0.001; done
        kill -TERM "$pid"
        wait "$pid"
        times+=($((($(date +%s%N) - launched) / 1000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{t[NR] = $1} END {printf "%.0f", t[int((NR + 1) / 2)] / 1000}'
}
kelvo_dead_ports "$work/bare"
startup_bare=$(startup_ms "$work/bare")
kelvo_dead_ports "$work/silent"
printf '[General]\nPort=COM1\n' >"$work/silent/_KV-Tools/KelvoM.conf"
start_simulator "$work/silent" 1 "$work/silent.log" --quiet --silent
startup_silent=$(startup_ms "$work/silent")

# kelvo-cli adc as a whole process, median of several runs.
median_ms() {  # command...
    local times=() started
    for _ in $(seq "$cli_runs"); do
        started=$(date +%s%N)
        "$@" >/dev/null
        times+=($((($(date +%s%N) - started) / 1000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{t[NR] = $1} END {printf "%.1f", t[int((NR + 1) / 2)] / 1000}'
}
cli_fast=$(median_ms "$bin/kelvo-cli" --port COM1 adc)
cli_line=$(median_ms "$bin/kelvo-cli" --port COM2 adc)

echo "== whole programs ($(nproc) cores)"
printf '%-44s %10s\n' "figure" "value"
printf '%-44s %7s ms\n' "kelvo-demo start-up until the board is set" "$board_found"
printf '%-44s %7s ms\n' "kelvo-demo start-up until the first tick" "$first_tick"
printf '%-44s %7s %%\n' "kelvo-demo idle CPU, polling every 1000 ms" "$demo_cpu"
printf '%-44s %7s %%\n' "kelvo-sim CPU meanwhile" "$sim_cpu"
printf '%-44s %6s KiB\n' "kelvo-demo peak memory (VmHWM)" "$demo_peak"
printf '%-44s %6s KiB\n' "kelvo-sim peak memory (VmHWM)" "$sim_peak"
printf '%-44s %7s ms\n' "kelvo-cli adc, line speed off (median)" "$cli_fast"
printf '%-44s %7s ms\n' "kelvo-cli adc, line speed on (median)" "$cli_line"
printf '%-44s %7s ms\n' "kelvo-demo start-up, no board (median)" "$startup_bare"
printf '%-44s %7s ms\n' "kelvo-demo start-up, silent board (median)" "$startup_silent"
