#!/usr/bin/env bash
# Builds the Debian package and the tarball from BUILD_DIR (scripts/package.sh),
# checks the package with lintian, installs it with dpkg, checks that an LV2 host
# finds the plug-in in /usr/lib/lv2, that a VST3 host loads it from /usr/lib/vst3
# and that fretlumen-tab runs, then removes and purges it and checks that none of
# its files is left. It must leave the machine as it found it, so it skips
# (saying why) without root or passwordless sudo, where a fretlumen package is
# already installed, and where a file of the package is already on the disk.
# Usage: tests/host/package_test.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:?usage: package_test.sh BUILD_DIR}
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac

package=fretlumen
lv2_uri=https://tamberlune.audio/plugins/fretlumen

skip() { echo "package_test: SKIPPED: $*"; exit 0; }
fail() { echo "package_test: FAIL: $*" >&2; exit 1; }
status() { dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || echo not-installed; }

command -v dpkg > /dev/null || skip "this is not a Debian system (no dpkg)"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    sudo -n true 2> /dev/null || skip "installing a package needs root or passwordless sudo"
    as_root=(sudo -n)
fi
[ "$(status)" = not-installed ] \
    || skip "a $package package is already on this machine ($(status)); it stays as it is"
command -v lintian > /dev/null || fail "lintian is missing (scripts/install-deps.sh test installs it)"

work=$(mktemp -d)
installed=0
cleanup() {
    if [ "$installed" = 1 ] && [ "$(status)" != not-installed ]; then
        "${as_root[@]}" dpkg --purge "$package" > /dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

FRETLUMEN_DIST_DIR="$work/dist" "$root/scripts/package.sh" "$build" > "$work/package.log" 2>&1 \
    || { cat "$work/package.log"; fail "scripts/package.sh failed"; }
debs=("$work"/dist/"$package"_*.deb)
tarballs=("$work"/dist/"$package"-*.tar.gz)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "package.sh made no single .deb"
[ ${#tarballs[@]} = 1 ] && [ -f "${tarballs[0]}" ] || fail "package.sh made no single .tar.gz"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)

# The package's paths as dpkg-deb -c lists them, without the leading "." (and
# without the trailing "/" of folders).
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed -e 's|^\./|/|' -e 's|/$||' | grep -v '^$' > "$work/paths"
grep -qx /usr/bin/fretlumen "$work/paths" || fail "the package has no /usr/bin/fretlumen"

# The tarball holds the same files under one relative folder, and its INSTALL text.
tar -tzf "${tarballs[0]}" | sed -e 's|^[^/]*||' -e 's|/$||' | grep -v '^$' | sort > "$work/tarball"
{ sed -n 's|^/usr||p' "$work/paths" | grep -v '^$'; echo /INSTALL; } | sort > "$work/expected"
diff "$work/expected" "$work/tarball" > "$work/tarball.diff" \
    || fail "the tarball's files differ from the package's:
$(cat "$work/tarball.diff")"

# lintian prints errors, warnings and (with -I) information; only errors fail.
if ! lintian -I --fail-on error "$deb" > "$work/lintian.log" 2>&1; then
    cat "$work/lintian.log"
    fail "lintian reports errors"
fi
grep -v 'running with root privileges' "$work/lintian.log" | sed 's/^/package_test: lintian: /' || true

# Files of the package that are already on the disk would be replaced now and
# deleted on removal. Folders that exist now must still exist afterwards.
while read -r path; do
    if [ -e "$path" ] && [ ! -d "$path" ]; then
        skip "$path is already on this machine, and installing would replace it"
    fi
done < "$work/paths"
while read -r path; do
    if [ -d "$path" ]; then echo "$path"; fi
done < "$work/paths" > "$work/folders-before"

installed=1
"${as_root[@]}" dpkg -i "$deb" > "$work/dpkg.log" 2>&1 \
    || { cat "$work/dpkg.log"; fail "dpkg -i failed"; }
[ "$(status)" = installed ] || fail "after dpkg -i the package is $(status)"

# Only the system folder, so that a bundle in ~/.lv2 cannot stand in for it.
LV2_PATH=/usr/lib/lv2 lv2ls | grep -qx "$lv2_uri" || fail "lv2ls does not find FRETLUMEN in /usr/lib/lv2"

cmake --build "$build" --target fretlumen_vst3_host_tests > "$work/build.log" 2>&1 \
    || { cat "$work/build.log"; fail "the VST3 host test does not build"; }
host_test=$(find "$build" -type f -name fretlumen_vst3_host_tests -perm -u+x | head -n 1)
[ -n "$host_test" ] || fail "no fretlumen_vst3_host_tests in $build"
FRETLUMEN_VST3_BUNDLE=/usr/lib/vst3/FRETLUMEN.vst3 "$host_test" > "$work/vst3.log" 2>&1 \
    || { cat "$work/vst3.log"; fail "the VST3 host test fails on /usr/lib/vst3/FRETLUMEN.vst3"; }

if grep -qx /usr/bin/fretlumen-tab "$work/paths"; then
    /usr/bin/fretlumen-tab --version > "$work/tab.log" 2>&1 \
        || { cat "$work/tab.log"; fail "fretlumen-tab --version fails"; }
    grep -qF "$version" "$work/tab.log" || fail "fretlumen-tab --version does not print $version"
else
    echo "package_test: this package has no fretlumen-tab"
fi

"${as_root[@]}" dpkg -r "$package" > "$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -r failed"; }
"${as_root[@]}" dpkg -P "$package" > "$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -P failed"; }
installed=0
[ "$(status)" = not-installed ] || fail "after dpkg -P the package is $(status)"

while read -r path; do
    if [ -e "$path" ] || [ -L "$path" ]; then
        [ -d "$path" ] && grep -qxF "$path" "$work/folders-before" && continue
        echo "$path"
    fi
done < "$work/paths" > "$work/left"
[ ! -s "$work/left" ] || fail "files of the package are left after removal:
$(cat "$work/left")"

echo "package_test: $(basename "$deb") ($(stat -c %s "$deb") bytes, $(grep -c . "$work/paths") paths)" \
    "installed, loaded by LV2 and VST3 hosts, and removed without a trace"
