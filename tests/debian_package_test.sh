#!/usr/bin/env bash
# debian_package_test.sh BUILD-DIR CXX: builds the Debian packages of BUILD-DIR with CPack,
# checks them with lintian, installs them with apt-get, uses what they installed (the
# program and its helper, the DTDs and schemas through the system's XML catalog, the
# library through pkg-config and find_package), purges them and checks that nothing of
# them is left. It changes the system, so it runs only as root and where none of the
# packages is installed; otherwise it says why and exits with 77 (skipped). It purges
# the packages however it ends.
set -euo pipefail

packages=(quillon libquillon0 libquillon-dev)
skip() {
  echo "Debian package test skipped: $*"
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "not run as root (it installs and purges the packages)"
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  if [ -n "$status" ] && [ "$status" != not-installed ]; then
    skip "the package $package is on this machine already ($status)"
  fi
done
[ ! -e /etc/xml/quillon.xml ] || skip "/etc/xml/quillon.xml exists already"
for tool in cpack lintian apt-get xmllint update-xmlcatalog pkg-config; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (see the packages in setup.sh)"
done

build=$(cd "$1" && pwd)
compiler=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
chmod 755 "$work"  # apt reads the packages as its own user
export DEBIAN_FRONTEND=noninteractive

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
purge() {
  apt-get purge -y -qq "${packages[@]}" </dev/null >"$work/purge.log" 2>&1 ||
    { cat "$work/purge.log" >&2; return 1; }
  # update-xmlcatalog keeps the root catalog's previous version as catalog.old: the one
  # from before the packages goes back.
  if [ -e "$work/etc-xml.before/catalog.old" ]; then
    cp -p "$work/etc-xml.before/catalog.old" /etc/xml/catalog.old
  elif [ -d "$work/etc-xml.before" ]; then
    rm -f /etc/xml/catalog.old
  fi
}
installed() {  # installed PACKAGE: whether dpkg knows PACKAGE in any state but purged
  local status
  status=$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null || true)
  [ -n "$status" ] && [ "$status" != not-installed ]
}
cleanup() {
  local status=$?
  for package in "${packages[@]}"; do
    if installed "$package"; then
      echo "purging the packages after a failure" >&2
      purge || echo "could not purge them: run apt-get purge ${packages[*]}" >&2
      break
    fi
  done
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT

# --- Build and check -------------------------------------------------------------------
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/packages" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack"; }
debs=()
for package in "${packages[@]}"; do
  deb=$(find "$work/packages" -maxdepth 1 -name "${package}_*_*.deb")
  [ -n "$deb" ] || fail "no ${package}_VERSION_ARCH.deb among: $(ls "$work/packages")"
  debs+=("$deb")
done
lintian_status=0
lintian --fail-on error "${debs[@]}" >"$work/lintian.log" 2>&1 || lintian_status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
[ "$lintian_status" -eq 0 ] || fail "lintian reports errors"

cp -a /etc/xml "$work/etc-xml.before"
cp -a /var/lib/xml-core "$work/xml-core.before"
cp "$here/installed/decay.mo" "$work/decay.mo"  # the model of installed/expected.txt
cd "$work"
"$build/driver/quillon" -o built.xml decay.mo </dev/null >/dev/null
validates() {  # validates XMLLINT-ARGUMENT...: offline, without XML_CATALOG_FILES
  env -u XML_CATALOG_FILES xmllint --noout --nonet "$@" 2>"$work/xmllint.err"
}
! validates --valid built.xml || fail "the DTD resolves before the package is installed"

# --- Install -----------------------------------------------------------------------------
# Everything they depend on must be installed already (setup.sh installs it).
others=$(apt-get install -s "${debs[@]}" </dev/null 2>/dev/null | awk '/^Inst /{print $2}' |
         grep -vxF "$(printf '%s\n' "${packages[@]}")" || true)
[ -z "$others" ] || fail "installing the packages would install also: $others"
apt-get install -y -qq "${debs[@]}" </dev/null >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "apt-get install"; }
dpkg-query -L "${packages[@]}" | grep -vx '/\.' | sort -u >"$work/files"

# Everything that cmake --install puts under a prefix, under /usr (the manual page
# compressed, as Debian keeps them).
cmake --install "$build" --prefix "$work/prefix" >/dev/null
(cd "$work/prefix" && find . -type f -o -type l) | sed 's#^\.#/usr#; s#/man/man1/\(.*\)\.1$#/man/man1/\1.1.gz#' |
  sort >"$work/expected-files"
missing=$(comm -23 "$work/expected-files" "$work/files")
[ -z "$missing" ] || fail "the packages lack: $missing"

# The program and its helper, from PATH, as the build's own program.
[ "$(command -v quillon)" = /usr/bin/quillon ] || fail "quillon on PATH is $(command -v quillon)"
env -u XML_CATALOG_FILES quillon decay.mo </dev/null >translate.out ||
  fail "the installed quillon: $(cat translate.out)"
grep -qx 'SUCCESS! File:decay.mo' translate.out || fail "quillon printed: $(cat translate.out)"
cmp decay.mo.xml built.xml || fail "the installed program writes another document"
quillon --modelica=3.6 -o decay-3.6.xml decay.mo </dev/null >/dev/null
quillon --check --all --index index.xml decay.mo </dev/null >/dev/null
quillon --to-modelica decay.mo.xml >printed.mo 2>printed.err ||
  fail "quillon --to-modelica: $(cat printed.err)"
"$build/driver/quillon" --to-modelica built.xml >built.mo
cmp printed.mo built.mo || fail "the installed quillon --to-modelica prints otherwise"

# The documents validate through the system's catalog alone.
for document in decay.mo.xml decay-3.6.xml index.xml; do
  validates --valid "$document" || fail "$document: $(cat xmllint.err)"
  [ ! -s xmllint.err ] || fail "$document: $(cat xmllint.err)"
done
for schema in /usr/share/xml/quillon/*.rng; do
  [ -e "$schema" ] || break  # built without trang
  name=https://quillon.example/dtd/$(basename "$schema")
  document=decay.mo.xml
  [[ $schema == *v3.rng ]] && document=decay-3.6.xml
  [[ $schema == *index.rng ]] && document=index.xml
  validates --relaxng "$name" "$document" || fail "$name: $(cat xmllint.err)"
done
if command -v man >/dev/null; then
  [ "$(man -w quillon)" = /usr/share/man/man1/quillon.1.gz ] || fail "man -w quillon: $(man -w quillon)"
fi

# The library, found where Debian's tools look, without a prefix or a search path.
cmake -S "$here/installed" -B with-cmake -G Ninja -DCMAKE_CXX_COMPILER="$compiler" >/dev/null
cmake --build with-cmake >/dev/null
"$compiler" -std=c++17 -o with-pkg-config "$here/installed/use_quillon.cpp" \
  $(env -u PKG_CONFIG_PATH pkg-config --cflags --libs quillon)
for program in with-cmake/use_quillon ./with-pkg-config; do
  "$program" decay.mo out.xml | diff -u "$here/installed/expected.txt" - ||
    fail "$program printed otherwise"
  # /lib is /usr/lib on Debian; a build configured for /usr uses the multiarch folder.
  ldd "$program" | grep -Eq 'libquillon\.so\.0 => (/usr)?/lib/([^/]+/)?libquillon' ||
    fail "$program loads: $(ldd "$program")"
done

# --- Purge -------------------------------------------------------------------------------
purge || fail "apt-get purge"
for package in "${packages[@]}"; do
  ! installed "$package" || fail "$package is still known to dpkg"
done
while read -r file; do
  # Folders that other packages own too, such as /usr/bin, stay; all else goes.
  if [ -e "$file" ] || [ -L "$file" ]; then
    [ -d "$file" ] && [ ! -L "$file" ] && dpkg-query -S "$file" >/dev/null 2>&1 && continue
    fail "$file is left"
  fi
done <"$work/files"
for left in /usr/share/xml/quillon /usr/share/doc/quillon /usr/libexec/quillon; do
  [ ! -e "$left" ] || fail "$left is left"
done
# The system's catalogs and update-xmlcatalog's records of them, as they were.
diff -r "$work/etc-xml.before" /etc/xml || fail "/etc/xml is not as it was"
diff -r "$work/xml-core.before" /var/lib/xml-core || fail "/var/lib/xml-core is not as it was"
! validates --valid decay.mo.xml || fail "the DTD still resolves without the package"
echo "built, checked, installed, used and purged ${packages[*]}"
