#!/usr/bin/env bash
# Runs a Windows program under Wine against the simulated board on COM1, by hand:
#
#   bash scripts/with-wine.sh build-win/bin/kelvo-cli.exe --port COM1 info
#
# Wine runs in a private /dev (scripts/private-dev.sh), with a prefix of its own made on first
# use (scripts/wine-prefix.sh) in $KELVO_WINE_HOME (default build-win/wine) whose registry maps
# COM1 to the simulator's link; COM2 ... COM8 do not exist there. The simulator comes from the Linux build in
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
# shellcheck source=scripts/wine-prefix.sh
source "$root/scripts/wine-prefix.sh"
kelvo_wine_environment "$home"
if [ ! -d "$WINEPREFIX" ]; then
    echo "with-wine: making the Wine prefix $WINEPREFIX (once)" >&2
    kelvo_make_wine_prefix "$home" COM1="$home/config/_KV-Tools/KelvoM/ports/COM1"
fi
kelvo_start_wine_server "$home"

# shellcheck source=scripts/with-simulator.sh
source "$root/scripts/with-simulator.sh"
finish() {
    kelvo_stop_simulator
    "$kelvo_wine_server" -k >>"$home/wine.log" 2>&1 || true
}
trap finish EXIT
export KELVO_BUILD=${KELVO_BUILD:-$root/build} KELVO_SIM_HOME=$home
rm -f "$home/config/_KV-Tools/KelvoM/ports/COM1"
kelvo_start_simulator
"$kelvo_wine_loader" "$@"
