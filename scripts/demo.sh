#!/usr/bin/env bash
# Builds the program and the simulated board and runs the program against it. The board is
# linked as COM1 in a config home inside the build folder, where COM2..COM8 lead nowhere, so
# no serial port of this machine is ever opened. The first run starts with COM1 as the saved
# port; "Поиск" finds the board as well. Without a display the program runs under Xvfb for a
# few seconds and leaves a screenshot in build/demo/main-window.png.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/setup-debian.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target kelvo-demo kelvo-sim kelvo_help_beside_programs

demo=$root/build/demo
export XDG_CONFIG_HOME=$demo/config
ports=$XDG_CONFIG_HOME/_KV-Tools/KelvoM/ports
settings=$XDG_CONFIG_HOME/_KV-Tools/KelvoM.conf
mkdir -p "$ports"
for n in 1 2 3 4 5 6 7 8; do
    ln -sfn "$demo/no-such-device" "$ports/COM$n"
done
[ -e "$settings" ] || printf '[General]\nPort=COM1\n' >"$settings"

headless=1
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then headless=0; fi

# With a display the simulator shows the board's LCD, LEDs and DAC in this terminal.
sim_options=(--link COM1)
[ "$headless" = 1 ] && sim_options+=(--quiet)
build/bin/kelvo-sim "${sim_options[@]}" &
sim=$!
trap 'kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    [ -e "$ports/COM1" ] && break
    kill -0 "$sim" 2>/dev/null || { echo "kelvo-sim did not start" >&2; exit 1; }
    sleep 0.05
done
[ -e "$ports/COM1" ] || { echo "kelvo-sim did not link COM1" >&2; exit 1; }

# The program looks for help/index.htm in its working directory.
cd build/bin
if [ "$headless" = 0 ]; then
    ./kelvo-demo
    exit 0
fi

screenshot=$demo/main-window.png
export SCREENSHOT=$screenshot
xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" bash -c '
    ./kelvo-demo &
    program=$!
    sleep 4  # start-up and a few polls of the board
    import -window "Kelvo Demo" "$SCREENSHOT" 2>/dev/null || import -window root "$SCREENSHOT"
    kill "$program"
    wait "$program" 2>/dev/null || true
'
echo "No display: ran kelvo-demo under Xvfb against kelvo-sim; screenshot: $screenshot"
