#!/usr/bin/env bash
# Sets up and builds quillon, then translates the example model or runs the tests.
#   ./setup.sh example   install what is missing, build, translate examples/pendulum.mo
#   ./setup.sh test      install what is missing, build, run the whole test suite, then
#                        build it again with AddressSanitizer and UndefinedBehaviorSanitizer
#                        (leak checks included) and run it there too; the corpus check
#                        runs where ../shared/corpus lies beside the project
set -euo pipefail

cd "$(dirname "$0")"
packages=(cmake ninja-build g++ libxml2-dev googletest
          libgtest-dev libxml2-utils xsltproc python3 strace parallel
          pkgconf python3-dev pybind11-dev python3-pybind11 python3-setuptools python3-lxml
          python3-pytest python3-venv libtrang-java default-jre-headless
          xml-core dpkg-dev file lintian)

install_missing() {
  local missing=()
  for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" </dev/null
}

# build FOLDER [CMAKE-OPTION...]
build() {
  local folder=$1
  shift
  cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$folder"
}

case "${1:-}" in
  example)
    install_missing
    build build
    ./build/driver/quillon examples/pendulum.mo </dev/null
    echo "Wrote examples/pendulum.mo.xml"
    ;;
  test)
    install_missing
    # ctest shows only the names of skipped tests; say here why the corpus tests are skipped.
    if [ ! -d ../shared/corpus ]; then
      echo "Corpus check skipped: no ../shared/corpus beside the project (it runs where there is one)"
    fi
    build build
    ctest --test-dir build --output-on-failure -j "$(nproc)"
    # ctest shows a skipped test's name only; the tests that skip for a reason say it.
    grep -h '^Debian package test skipped: ' build/Testing/Temporary/LastTest.log || true
    build build-sanitize -DQUILLON_SANITIZE=ON
    ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)"
    ;;
  *)
    echo "usage: $0 example|test" >&2
    exit 1
    ;;
esac
