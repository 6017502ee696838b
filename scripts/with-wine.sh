#!/usr/bin/env bash
# Runs a Windows program under Wine against the simulated board on COM1, by hand:
#
#   bash scripts/with-wine.sh build-win/bin/kelvo-cli.exe --port COM1 info
#
# Wine runs in a private /dev (scripts/private-dev.sh), with a prefix of its own made on first
# use in $KELVO_WINE_HOME (default build-win/wine) whose registry maps COM1 to the simulator's
# link; COM2 ... COM8 do not exist there. The simulator comes from the Linux build in
# $KELVO_BUILD (default build), as in scripts/with-simulator.sh, and its journal goes to
# $KELVO_WINE_HOME/kelvo-sim.log.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -eq 0 ]; then
    echo "usage: scripts/with-wine.sh PROGRAM.exe [ARGUMENTS...]" >&2
    exit 2
fi
if [ "${1:-}" != --inside ]; then
    exec bash "$root/scripts/private-dev.sh" bash "$0" --inside "$@"
fi
shift
if compgen -G '/dev/tty[SUA]*' >/dev/null; then
    echo "with-wine: /dev holds serial devices; Wine must not see them" >&2
    exit 1
fi

home=${KELVO_WINE_HOME:-$root/build-win/wine}
mkdir -p "$home"
home=$(cd "$home" && pwd)
export WINEPREFIX=$home/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=ru_RU.UTF-8
unset DISPLAY WAYLAND_DISPLAY
wine=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver
log=$home/wine.log

if [ ! -d "$WINEPREFIX" ]; then
    echo "with-wine: making the Wine prefix $WINEPREFIX (once)" >&2
    printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Wine\\Ports]\n"COM1"="%s"\n' \
        "$home/config/_KV-Tools/KelvoM/ports/COM1" >"$home/ports.reg"
    "$wine" wineboot -i >>"$log" 2>&1
    "$wine" regedit /S "$home/ports.reg" >>"$log" 2>&1
    "$server" -w
fi
# Wine's helper processes keep the output they were started with: give them the log.
"$server" -p >>"$log" 2>&1

# shellcheck source=with-simulator.sh
source "$root/scripts/with-simulator.sh"
finish() {
    kelvo_stop_simulator
    "$server" -k >>"$log" 2>&1 || true
}
trap finish EXIT
export KELVO_BUILD=${KELVO_BUILD:-$root/build} KELVO_SIM_HOME=$home
rm -f "$home/config/_KV-Tools/KelvoM/ports/COM1"
kelvo_start_simulator
"$wine" "$@"
