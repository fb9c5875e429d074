#!/usr/bin/env bash
# installed_library_test.sh BUILD-DIR CXX: installs BUILD-DIR into a temporary prefix,
# builds tests/installed/use_quillon.cpp against it with find_package(quillon) and with
# pkg-config, runs both and compares their output with tests/installed/expected.txt.
set -euo pipefail

build=$(cd "$1" && pwd)
compiler=$2
here=$(cd "$(dirname "$0")/installed" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
cp "$here/decay.mo" "$work/decay.mo"

check() {  # check PROGRAM HOW
  "$1" "$work/decay.mo" "$work/$2.xml" >"$work/$2.out"
  if ! diff -u "$here/expected.txt" "$work/$2.out"; then
    echo "the program built with $2 printed otherwise" >&2
    exit 1
  fi
}

cmake -S "$here" -B "$work/with-cmake" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" \
  -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/with-cmake" >/dev/null
check "$work/with-cmake/use_quillon" find_package

export PKG_CONFIG_PATH=$(dirname "$(find "$work/prefix" -name quillon.pc)")
libdir=$(pkg-config --variable=libdir quillon)
"$compiler" -std=c++17 -o "$work/use_quillon" "$here/use_quillon.cpp" \
  $(pkg-config --cflags --libs quillon) -Wl,-rpath,"$libdir"
check "$work/use_quillon" pkg-config
echo "built and ran against the installed library with find_package(quillon) and pkg-config"
