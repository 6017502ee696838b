#!/usr/bin/env bash
# Builds Qt for Windows (Core, Gui, Widgets; mingw-w64, shared) from Debian's own qt6-base source,
# once per machine, into a cache folder outside the clone. Prints the install prefix as its last
# line; its bin/qt-cmake configures a program for Windows.
#
# The cache is keyed by the host Qt's version (the Windows Qt must match the host tools that moc
# and uic come from) and by this script's own hash, so a changed recipe builds anew.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}" >&2
        as_root apt-get update -qq
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
            "${missing[@]}" >&2
    fi
}

install_missing cmake ninja-build dpkg-dev g++-mingw-w64-x86-64-posix qt6-base-dev \
    qt6-base-dev-tools perl python3

qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
recipe_hash=$(sha256sum "$here/build-qt-windows.sh" | cut -c1-12)
cache_root=${KELVO_QT_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kelvo-demo}
work="$cache_root/qt-windows-${qt_version//[^A-Za-z0-9.+-]/_}-$recipe_hash"
prefix="$work/qt"

if [ -x "$prefix/bin/qt-cmake" ] && [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi
mkdir -p "$work"

# The source package comes from the same Debian archive as the machine's binary packages: add
# a deb-src twin of each deb entry when the machine has none.
ensure_source_entries() {
    local list=/etc/apt/sources.list.d/kelvo-demo-sources.sources
    if apt-get source --print-uris qt6-base >/dev/null 2>&1; then return 0; fi
    if [ ! -f "$list" ]; then
        local entries
        entries=$( (cat /etc/apt/sources.list.d/*.sources 2>/dev/null || true) |
            sed -n 's/^Types:[[:space:]]*deb$/Types: deb-src/;p')
        if [ -f /etc/apt/sources.list ]; then
            local one_line
            one_line=$(sed -n 's/^deb[[:space:]]\+/deb-src /p' /etc/apt/sources.list)
            [ -z "$one_line" ] || echo "$one_line" |
                as_root tee /etc/apt/sources.list.d/kelvo-demo-sources.list >/dev/null
        fi
        [ -z "$entries" ] || echo "$entries" | as_root tee "$list" >/dev/null
    fi
    as_root apt-get update -qq
}

fetch_source() {
    local source_dir="$work/source"
    if [ -d "$source_dir/qtbase" ]; then return 0; fi
    ensure_source_entries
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

write_toolchain() {
    cat >"$work/mingw-toolchain.cmake" <<'EOF'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
}

build_qt() {
    local build="$work/build"
    # No OpenGL at all: turning the feature off alone leaves Windows' dynamic OpenGL on, whose
    # half-disabled code does not compile. Tablet events need wintab.h, which Debian leaves out.
    cmake -G Ninja -S "$work/source/qtbase" -B "$build" \
        -DCMAKE_TOOLCHAIN_FILE="$work/mingw-toolchain.cmake" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DBUILD_SHARED_LIBS=ON \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF \
        -DINPUT_opengl=no \
        -DFEATURE_vulkan=OFF -DFEATURE_printsupport=OFF -DFEATURE_testlib=OFF \
        -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF \
        -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
        -DFEATURE_system_doubleconversion=OFF \
        -DFEATURE_tabletevent=OFF >&2
    cmake --build "$build" -j"$(nproc)" >&2
    cmake --install "$build" >&2
    touch "$prefix/.complete"
}

started=$(date +%s)
fetch_source
write_toolchain
build_qt
echo "Qt for Windows built in $(($(date +%s) - started)) s" >&2
echo "$prefix"
