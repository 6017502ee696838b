#!/usr/bin/env bash
# Installs what building, running and testing Kelvo Demo needs on Debian 12, skipping what is
# already there, and any further packages named as arguments (the benchmarks' own). Safe to run
# again.
set -euo pipefail
. "$(dirname "$0")/debian-packages.sh"

packages=(
    build-essential cmake pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev qt6-base-dev-tools libgl-dev
    # Translations: Qt Linguist's lupdate and lrelease with their CMake functions
    # (qt_add_translations), and Qt's own translations of its dialogs, which the program ships.
    qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
    xvfb xauth x11-apps imagemagick
    # What a screen reader hears: the accessibility bus and its registry, a session bus to run
    # them on, and the Python binding that reads the tree.
    at-spi2-core dbus python3-pyatspi
    locales desktop-file-utils
    fonts-dejavu-core
    # Narrow sans-serif and Courier-metric faces with Cyrillic: the main window's captions fit
    # their fixed label sizes only in a face as narrow as MS Sans Serif, its face on Windows.
    fonts-liberation
    # kelvo-cli: its options and its JSON, header-only, without Qt; gnuplot draws its log.
    libcli11-dev nlohmann-json3-dev gnuplot-nox
    # Windows: the cross compiler (posix threads), and Wine to run what it builds; GoogleTest
    # for Windows is built from libgtest-dev's sources. util-linux's unshare and setpriv make
    # the private /dev that Wine runs in.
    g++-mingw-w64-x86-64-posix wine64 util-linux
    # Wine's own faces (Tahoma, MS Sans Serif, Marlett), which Windows programs ask for by name,
    # the setup's pages and the program's default face among them, as on Windows.
    fonts-wine
    ninja-build ccache
    # The Windows window test finds, clicks and photographs kelvo-demo.exe's windows; Cyrillic
    # reaches it through the X clipboard, since Wine does not see xdotool's key remapping.
    xdotool xclip
    # ... and reads what they show with OCR, as a user sees it drawn.
    tesseract-ocr
    # The Windows installer: makensis with its 64-bit stubs and plug-ins.
    nsis
    # The ADC chart; its source builds for Windows too (dpkg-dev for apt-get source).
    libqcustomplot-dev dpkg-dev
    # The production records: SQLite and PostgreSQL's client library; the PostgreSQL server that
    # the records' tests start for themselves (binaries under /usr/lib/postgresql/15/bin); Tcl,
    # with which SQLite's source makes the amalgamation that the Windows build compiles; and
    # Chromium, headless, which opens the yield report's page in the tests.
    libsqlite3-dev libpq-dev postgresql tcl chromium
    # The sources' formatting is checked against .clang-format.
    clang-format-14
    # The sanitized test run and the fuzz targets: clang with its sanitizer and libFuzzer
    # runtimes.
    clang-14 libclang-rt-14-dev
    # The Python package kelvo under Debian's /usr/bin/python3: its tests, its offline pip
    # install and wheel, and the examples' plots and notebook.
    python3-pytest python3-setuptools python3-wheel python3-pip
    python3-numpy python3-matplotlib python3-nbconvert python3-nbformat python3-ipykernel
    # A Python of the user's own, without Debian's packages, which the wheel test installs into.
    python3-venv
)

packages+=("$@")

install_missing "${packages[@]}"

# The window tests run under a Russian locale, whose decimal separator is a comma.
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
    as_root localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
fi
