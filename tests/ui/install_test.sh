#!/usr/bin/env bash
# Installs the build into a throw-away prefix, and stages it for /usr as the .deb does, and
# checks that each holds what a desktop user needs: the programs, the help in the working
# directory that the desktop entry names, the icons in the hicolor theme, and an entry that
# desktop-file-validate accepts. (cpack itself is left out: it rebuilds the project first.)
# Usage: install_test.sh BUILD_DIR PROGRAM...
set -euo pipefail
build=$1
shift
programs=("$@")
app=org.example.KelvoDemo

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Prints a PNG's width and height, read from its header.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'
}

# ROOT is where the files are; SEEN is the prefix as the installed files know it.
check_install() {
    local root=$1 seen=$2
    for program in "${programs[@]}"; do
        [ -x "$root/bin/$program" ] || fail "$root/bin/$program is not an installed program"
    done

    local help
    for help in "$root"/share/kelvo-demo/help/{,en/}index.htm; do
        if [ -s "$help" ]; then
            if grep -Eiq '(src|href)="?(https?:)?//|<link|@import|url\(' "$help"; then
                fail "$help uses external resources"
            fi
        else
            fail "$help is missing"
        fi
    done

    local hicolor=$root/share/icons/hicolor
    for size in 16 32; do
        local icon=$hicolor/${size}x${size}/apps/$app.png
        if [ -f "$icon" ]; then
            [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "$icon is $(png_size "$icon")"
        else
            fail "$icon is missing"
        fi
    done
    grep -q '<svg' "$hicolor/scalable/apps/$app.svg" 2>/dev/null ||
        fail "$hicolor/scalable/apps/$app.svg is missing"

    local entry=$root/share/applications/$app.desktop
    if [ ! -f "$entry" ]; then
        fail "$entry is missing"
        return
    fi
    local report
    report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
    [ -z "$report" ] || fail "desktop-file-validate has remarks: $report"

    local path exec
    path=$(sed -n 's/^Path=//p' "$entry")
    exec=$(sed -n 's/^Exec=//p' "$entry")
    [ "$path" = "$seen/share/kelvo-demo" ] || fail "Path=$path, expected $seen/share/kelvo-demo"
    [ -f "$root${path#"$seen"}/help/index.htm" ] || fail "no help/index.htm in Path=$path"
    [ "$exec" = "\"$seen/bin/kelvo-demo\"" ] || fail "Exec=$exec, expected $seen/bin/kelvo-demo"
    grep -qx "Icon=$app" "$entry" || fail "the entry does not use the icon $app"
}

# ROOT receives the files of an install for PREFIX.
install_and_check() {
    local root=$1 prefix=$2 log=$work/install.log
    if DESTDIR=${root%"$prefix"} cmake --install "$build" --prefix "$prefix" >"$log" 2>&1; then
        check_install "$root" "$prefix"
    else
        cat "$log" >&2
        fail "cmake --install --prefix $prefix failed"
    fi
}

install_and_check "$work/prefix" "$work/prefix"
install_and_check "$work/staged/usr" /usr

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "both installs hold everything: ${programs[*]:-no programs yet}, help, icons, entry"
