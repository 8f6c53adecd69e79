#!/usr/bin/env bash
# Installs the built library into a fresh prefix, then builds and runs a consumer
# against it twice: found by CMake's find_package and by pkg-config.
set -euo pipefail
build="$1" work="$2"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
if find "$work/prefix/include" -path '*internal*' | grep -q .; then
    echo "internal headers were installed" >&2
    exit 1
fi
cmake -S "$here/consumer" -B "$work/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/cmake" >/dev/null
"$work/cmake/consumer"
export PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig:$(ls -d "$work"/prefix/lib/*/pkgconfig 2>/dev/null | tr '\n' ':')"
# shellcheck disable=SC2046
g++ -o "$work/consumer-pc" "$here/consumer/consumer.cpp" $(pkg-config --cflags --libs tarnlib) \
    -Wl,-rpath,"$(pkg-config --variable=libdir tarnlib)"
"$work/consumer-pc"
