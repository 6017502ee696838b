#!/usr/bin/env bash
# What a screen reader hears of kelvo-demo, over AT-SPI: the program of the build runs against
# kelvo-sim (linked as COM1, the saved port, in a config home of its own whose other ports lead
# nowhere) on an Xvfb screen, with a session bus and the accessibility bus of its own, and
# accessibility_walk.py reads its windows the way a screen reader does.
# Usage: accessibility_test.sh BUILD_DIR LANGUAGE (ru or en)
set -euo pipefail
build=$(cd "$1" && pwd)
language=$2
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=scripts/with-simulator.sh
source "$here/../../scripts/with-simulator.sh"
export KELVO_BUILD=$build XDG_CONFIG_HOME=$work/config
kelvo_dead_ports "$XDG_CONFIG_HOME"
printf '[General]\nPort=COM1\n' >"$XDG_CONFIG_HOME/_KV-Tools/KelvoM.conf"
kelvo_link_simulator "$XDG_CONFIG_HOME" 1 "$work/kelvo-sim.log" --quiet
trap 'kelvo_stop_simulator; rm -rf "$work"' EXIT

# The language as a user chooses it for one run; the English run under a point locale.
case $language in
    ru) export LC_ALL=ru_RU.UTF-8 ;;
    en) export LC_ALL=C.UTF-8 ;;
    *)
        echo "accessibility_test: no language $language" >&2
        exit 2
        ;;
esac
export KELVO_LANGUAGE=$language QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 XDG_RUNTIME_DIR=$work
export KELVO_PROGRAM=$build/bin/kelvo-demo WALK=$here/accessibility_walk.py
# It records from the start, so that the recording's indicator and buttons are there to read.
export KELVO_RECORDING=$work/run.csv

# The X server picks a free display itself and writes its number once it takes connections, so
# that servers started at the same moment by other tests never race for one. It listens on the
# abstract socket alone, which goes with its process: a socket file in /tmp/.X11-unix could be
# unlinked under it by another test's server as that one starts or ends. It is waited for at the
# end, so that no server of ours is still going away when the next test starts one.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -nolisten unix 3>"$work/display" \
    2>"$work/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true; kelvo_stop_simulator; rm -rf "$work"' EXIT
for _ in $(seq 600); do
    [ -s "$work/display" ] && break
    if ! kill -0 "$xvfb" 2>/dev/null; then
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    sleep 0.05
done
read -r display <"$work/display"
export DISPLAY=:$display

# shellcheck disable=SC2016 # the inner shell expands them
dbus-run-session -- bash -c '
    set -u
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    launcher=$!
    "$KELVO_PROGRAM" --lang "$KELVO_LANGUAGE" --record "$KELVO_RECORDING" &
    program=$!
    status=0
    KELVO_PID=$program /usr/bin/python3 -W ignore::DeprecationWarning "$WALK" || status=$?
    kill "$program" "$launcher" 2>/dev/null
    wait "$program" "$launcher" 2>/dev/null
    exit $status
'
