#!/usr/bin/env bash
# Logs the simulated board with kelvo-cli for a few seconds and draws the CSV with gnuplot:
# docs/kelvo-cli-log.png, the plot the README shows. The DAC runs a triangle, which ADC0 reads
# back; the other lines are the board's potentiometer and light sensor.
#
#   bash scripts/plot-log.sh [SECONDS]        (default 12; the log stays in build/plot-log/)
#
# KELVO_BUILD names another build folder than build/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-12}
build=${KELVO_BUILD:-build}
scripts/setup-debian.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target kelvo-cli kelvo-sim

folder=$PWD/$build/plot-log
csv=$folder/simulator-log.csv
png=docs/kelvo-cli-log.png
mkdir -p "$folder"

# shellcheck source=scripts/with-simulator.sh
source scripts/with-simulator.sh
export KELVO_SIM_HOME=$folder KELVO_SIM_OPTIONS=--quiet
kelvo_start_simulator
trap kelvo_stop_simulator EXIT
"$build/bin/kelvo-cli" --port COM1 dac triangle 0 255 >/dev/null
"$build/bin/kelvo-cli" --port COM1 log --ref AVCC --period 100 --duration "$seconds" --output "$csv"
"$build/bin/kelvo-cli" --port COM1 dac off >/dev/null

# Columns: 1 time, 2-9 the codes of ADC0..ADC7, 10-17 their volts.
gnuplot <<GNUPLOT
set terminal pngcairo size 900,420 font "DejaVu Sans,10"
set output "$png"
set datafile separator ","
set xdata time
set timefmt "%Y-%m-%dT%H:%M:%S"
set format x "%H:%M:%S"
set xlabel "local time"
set ylabel "volts (AVCC = 5 V)"
set yrange [0:5.2]
set grid
set key outside right top
set title "kelvo-cli log of the simulated board, every 100 ms"
plot "$csv" using 1:10 skip 1 with lines lw 2 title "ADC0: DAC triangle", \
     "" using 1:11 skip 1 with lines lw 2 title "ADC1: potentiometer", \
     "" using 1:13 skip 1 with lines lw 2 title "ADC3: light sensor", \
     "" using 1:14 skip 1 with lines lw 2 title "ADC4: half the supply"
GNUPLOT
echo "Logged $(($(wc -l <"$csv") - 1)) rows into $csv; plot: $png"
