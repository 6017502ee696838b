#!/usr/bin/env bash
# Builds Qt for Windows (Core, Gui, Widgets, PrintSupport; mingw-w64, shared) from Debian's own
# qt6-base source, once per machine, into a cache folder outside the clone. Prints the install
# prefix as its last line; its bin/qt-cmake configures a program for Windows.
#
# The cache is keyed by the host Qt's version (the Windows Qt must match the host tools that moc
# and uic come from) and by the hash of this script and the toolchain file, so a changed recipe
# builds anew. Runs of it at the same time wait for each other instead of building twice.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

. "$here/debian-packages.sh"

install_missing cmake ninja-build dpkg-dev g++-mingw-w64-x86-64-posix qt6-base-dev \
    qt6-base-dev-tools perl python3

qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
toolchain=$here/../cmake/mingw-w64-x86_64.cmake
recipe_hash=$(cat "$here/build-qt-windows.sh" "$toolchain" | sha256sum | cut -c1-12)
cache_root=${KELVO_QT_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kelvo-demo}
work="$cache_root/qt-windows-${qt_version//[^A-Za-z0-9.+-]/_}-$recipe_hash"
prefix="$work/qt"

mkdir -p "$work"
exec 9>"$work.lock"
flock 9
if [ -x "$prefix/bin/qt-cmake" ] && [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

fetch_source() {
    local source_dir="$work/source"
    if [ -d "$source_dir/qtbase" ]; then return 0; fi
    ensure_source_entries qt6-base
    rm -rf "$source_dir.partial" && mkdir -p "$source_dir.partial"
    if ! (cd "$source_dir.partial" && apt-get source -qq "qt6-base=$qt_version" >&2); then
        echo "Cannot get the source of qt6-base $qt_version from Debian's archive (apt-get source" \
            "failed: is a deb-src entry reachable?). Qt for Windows cannot be built." >&2
        exit 1
    fi
    local unpacked
    unpacked=$(find "$source_dir.partial" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
    [ -n "$unpacked" ] || { echo "apt-get source unpacked no qt6-base folder" >&2; exit 1; }
    mkdir -p "$source_dir"
    mv "$unpacked" "$source_dir/qtbase"
    rm -rf "$source_dir.partial"
}

build_qt() {
    local build="$work/build"
    # No OpenGL at all: turning the feature off alone leaves Windows' dynamic OpenGL on, whose
    # half-disabled code does not compile. Tablet events need wintab.h, which Debian leaves out.
    # Only what the package uses is worth the time on a new machine: the Windows platform plugin
    # with its DirectWrite fonts, the Vista style, the widgets and dialogs the window, the chart
    # and Qt's own message and file dialogs are made of, and print support for the chart's PDF
    # engine. Direct2D stays on, since Gui's DirectWrite font engine needs it, but its own
    # platform plugin (Direct2D 1.1) is left out; FreeType goes, and the offscreen plugin that
    # needs it with it. The Vista style includes the dock widget's and the input dialog's
    # headers, so those two stay.
    cmake -G Ninja -S "$work/source/qtbase" -B "$build" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DBUILD_SHARED_LIBS=ON \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF \
        -DINPUT_opengl=no \
        -DFEATURE_vulkan=OFF -DFEATURE_testlib=OFF \
        -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF \
        -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
        -DFEATURE_system_doubleconversion=OFF \
        -DFEATURE_tabletevent=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF \
        -DFEATURE_direct2d1_1=OFF -DFEATURE_freetype=OFF \
        -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF \
        -DFEATURE_textodfwriter=OFF -DFEATURE_systemtrayicon=OFF \
        -DFEATURE_graphicsview=OFF -DFEATURE_mdiarea=OFF \
        -DFEATURE_calendarwidget=OFF -DFEATURE_datetimeedit=OFF -DFEATURE_dial=OFF \
        -DFEATURE_lcdnumber=OFF -DFEATURE_splashscreen=OFF -DFEATURE_wizard=OFF \
        -DFEATURE_commandlinkbutton=OFF -DFEATURE_fontcombobox=OFF -DFEATURE_fontdialog=OFF \
        -DFEATURE_colordialog=OFF -DFEATURE_errormessage=OFF \
        -DFEATURE_progressdialog=OFF -DFEATURE_keysequenceedit=OFF -DFEATURE_toolbox=OFF \
        -DFEATURE_syntaxhighlighter=OFF -DFEATURE_undoview=OFF -DFEATURE_columnview=OFF \
        -DFEATURE_datawidgetmapper=OFF \
        -DFEATURE_printpreviewwidget=OFF -DFEATURE_printpreviewdialog=OFF \
        -DFEATURE_printdialog=OFF >&2
    cmake --build "$build" -j"$(nproc)" >&2
    cmake --install "$build" >&2
    touch "$prefix/.complete"
}

started=$(date +%s)
fetch_source
build_qt
echo "Qt for Windows built in $(($(date +%s) - started)) s" >&2
echo "$prefix"
