#!/usr/bin/env bash
# Builds the program and the simulated board and runs the program against it. The board is
# linked as COM1 in a config home inside the build folder, where COM2..COM8 lead nowhere, so
# no serial port of this machine is ever opened. The first run starts with COM1 as the saved
# port; "Поиск" finds the board as well. Without a display the program runs under Xvfb for a
# few seconds and leaves screenshots in build/demo: main-window.png, main-window-en.png (the
# same window in English, --lang en) and adc-chart.png.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/setup-debian.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target kelvo-demo kelvo-sim kelvo_help_beside_programs

demo=$root/build/demo
settings=$demo/config/_KV-Tools/KelvoM.conf
mkdir -p "$(dirname "$settings")"
[ -e "$settings" ] || printf '[General]\nPort=COM1\n' >"$settings"

headless=1
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then headless=0; fi

# With a display the simulator shows the board's LCD, LEDs and DAC in this terminal.
# shellcheck source=scripts/with-simulator.sh
source scripts/with-simulator.sh
export KELVO_SIM_HOME=$demo
if [ "$headless" = 1 ]; then KELVO_SIM_OPTIONS=--quiet; else KELVO_SIM_SHOW=1; fi
kelvo_start_simulator
trap kelvo_stop_simulator EXIT

# The program looks for help/index.htm in its working directory.
cd build/bin
if [ "$headless" = 0 ]; then
    ./kelvo-demo
    exit 0
fi

screenshot=$demo/main-window.png
export SCREENSHOT=$screenshot CHART_SCREENSHOT=$demo/adc-chart.png
export ENGLISH_SCREENSHOT=$demo/main-window-en.png
xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" bash -c '
    ./kelvo-demo &
    program=$!
    sleep 4  # start-up and a few polls of the board
    import -window "Kelvo Demo" "$SCREENSHOT" 2>/dev/null || import -window root "$SCREENSHOT"
    # Ctrl+G opens the ADC chart; with no window manager keys reach the window after a click
    # (here on the background of the ADC group).
    window=$(xdotool search --name "^Kelvo Demo\$" | head -n 1)
    xdotool mousemove --window "$window" 250 372 click 1 key ctrl+g
    sleep 4  # a few more polls on the chart
    chart=$(xdotool search --name "^График АЦП\$" | head -n 1)
    import -window "${chart:-root}" "$CHART_SCREENSHOT"
    kill "$program"
    wait "$program" 2>/dev/null || true
    # The same window in English for this run only; the saved choice stays as it is.
    ./kelvo-demo --lang en &
    program=$!
    sleep 4
    import -window "Kelvo Demo" "$ENGLISH_SCREENSHOT" 2>/dev/null ||
        import -window root "$ENGLISH_SCREENSHOT"
    kill "$program"
    wait "$program" 2>/dev/null || true
'
echo "No display: ran kelvo-demo under Xvfb against kelvo-sim; screenshots: $screenshot," \
    "in English: $ENGLISH_SCREENSHOT, and the ADC chart opened with Ctrl+G: $demo/adc-chart.png"
