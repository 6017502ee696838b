#!/usr/bin/env bash
# Installs libkelvo from the build into a fresh prefix and builds a small C program against it
# twice: with pkg-config and a plain compiler, and as a CMake project with find_package(Kelvo).
# Both programs must run and say what libkelvo says, with the build's version of it.
#   consumer_test.sh BUILD_DIR CONSUMER_SOURCE WORK_DIR VERSION
set -euo pipefail
build=$1 source=$2 work=$3 version=$4
rm -rf "$work" && mkdir -p "$work"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" --component kelvo_library >/dev/null
expected="libkelvo $version (kelvo.h $version): port missing: /nonexistent/ttyKV0: missing"

libdir=$(dirname "$(find "$prefix" -name kelvo.pc)")/..
export PKG_CONFIG_PATH=$libdir/pkgconfig
# shellcheck disable=SC2046  # the flags are words
cc -std=c99 -Wall -Werror -o "$work/with-pkg-config" "$source/consumer.c" $(pkg-config --cflags --libs kelvo)
out=$(LD_LIBRARY_PATH=$libdir "$work/with-pkg-config")
[ "$out" = "$expected" ] || { echo "pkg-config build says: $out" >&2; exit 1; }

cmake -S "$source" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
out=$("$work/cmake-build/consumer")
[ "$out" = "$expected" ] || { echo "find_package build says: $out" >&2; exit 1; }
echo "$out (pkg-config and find_package(Kelvo))"
