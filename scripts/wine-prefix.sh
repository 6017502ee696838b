#!/usr/bin/env bash
# How this project runs Wine, in one place: the environment of a Wine prefix kept in a folder
# (FOLDER/prefix, its log FOLDER/wine.log), the making of that prefix with the COM ports that
# its registry maps, and its server. Only ever inside scripts/private-dev.sh. Sourced by
# scripts/with-wine.sh; run by the Wine tests (tests/wine/wine_session.cpp):
#
#   bash scripts/wine-prefix.sh environment FOLDER         the environment, as env -0 prints it
#   bash scripts/wine-prefix.sh make FOLDER COMn=PATH...   a new prefix, then its server
#
# KELVO_WINE_ON_SCREEN=1 keeps DISPLAY, for programs that show windows; otherwise Wine has no
# display at all. KELVO_WINE_LOADER and KELVO_WINE_SERVER name Wine's programs (default: those
# of Debian's wine64).

kelvo_wine_loader=${KELVO_WINE_LOADER:-/usr/lib/wine/wine64}
kelvo_wine_server=${KELVO_WINE_SERVER:-/usr/lib/wine/wineserver}

kelvo_wine_environment() {  # folder
    export WINEPREFIX=$1/prefix WINEDEBUG=-all
    # No Mono or Gecko is installed: do not offer to fetch them. Shortcuts stay in the prefix:
    # Wine's menu builder would copy them into the desktop menus of the machine's user.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    # A Russian Windows: the ANSI code page is 1251, as at the board's benches.
    export LC_ALL=ru_RU.UTF-8
    [ "${KELVO_WINE_ON_SCREEN:-0}" = 1 ] || unset DISPLAY
    unset WAYLAND_DISPLAY
}

# Makes the prefix of the folder, whose registry maps each COMn given to its path; a COM
# number not given does not exist there. Wine's tools and the helper processes they leave
# running write into the log.
kelvo_make_wine_prefix() {  # folder, COMn=PATH...
    local folder=$1 mapping
    shift
    kelvo_wine_environment "$folder"
    {
        printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Wine\\Ports]\n'
        for mapping in "$@"; do printf '"%s"="%s"\n' "${mapping%%=*}" "${mapping#*=}"; done
    } >"$folder/ports.reg"
    {
        "$kelvo_wine_loader" wineboot -i
        "$kelvo_wine_loader" regedit /S "$folder/ports.reg"
        "$kelvo_wine_server" -w
    } >>"$folder/wine.log" 2>&1
}

# A server that stays up between programs, with its helper processes started: they keep the
# output they were started with, which must be the log, not a caller's pipe.
kelvo_start_wine_server() {  # folder
    kelvo_wine_environment "$1"
    {
        "$kelvo_wine_server" -p
        "$kelvo_wine_loader" cmd /c exit
    } >>"$1/wine.log" 2>&1
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    case ${1:-} in
        environment)
            kelvo_wine_environment "$2"
            env -0
            ;;
        make)
            shift
            kelvo_make_wine_prefix "$@"
            kelvo_start_wine_server "$1"
            ;;
        *)
            echo "usage: scripts/wine-prefix.sh environment FOLDER | make FOLDER COMn=PATH..." >&2
            exit 2
            ;;
    esac
fi
