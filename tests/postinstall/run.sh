#!/usr/bin/env bash
# Installs the built library into a fresh prefix, then builds and runs a consumer
# against it: found by CMake's find_package under the package's name (tarn) and its
# former name (tarnlib), and by pkg-config under both. The installed program, the
# packages and the library must all carry the project's version.
set -euo pipefail
build="$1" work="$2" version="$3"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
if find "$work/prefix/include" -path '*internal*' | grep -q .; then
    echo "internal headers were installed" >&2
    exit 1
fi
# The XML library is the library's own business: no installed header names it.
if grep -rlq pugi "$work/prefix/include"; then
    echo "an installed header names pugixml" >&2
    exit 1
fi
program="$("$work/prefix/bin/tarn" --version)"
if [ "$program" != "tarn $version" ]; then
    echo "the installed program says '$program', the project is $version" >&2
    exit 1
fi
for package in tarn tarnlib; do
    cmake -S "$here/consumer" -B "$work/cmake-$package" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" \
        -DTARN_PACKAGE="$package" -DTARN_EXPECTED_VERSION="$version" >/dev/null
    cmake --build "$work/cmake-$package" >/dev/null
    "$work/cmake-$package/consumer"
done
export PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig:$(ls -d "$work"/prefix/lib/*/pkgconfig 2>/dev/null | tr '\n' ':')"
for package in tarn tarnlib; do
    if [ "$(pkg-config --modversion "$package")" != "$version" ]; then
        echo "$package.pc says $(pkg-config --modversion "$package"), the project is $version" >&2
        exit 1
    fi
    # shellcheck disable=SC2046
    g++ -o "$work/consumer-pc-$package" "$here/consumer/consumer.cpp" \
        -DTARN_EXPECTED_VERSION="\"$version\"" $(pkg-config --cflags --libs "$package") \
        -Wl,-rpath,"$(pkg-config --variable=libdir "$package")"
    "$work/consumer-pc-$package"
done
