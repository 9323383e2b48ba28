#!/usr/bin/env bash
# Builds the Windows installer and zip (scripts/package.sh --windows), installs
# silently under wine, checks every installed file and the Start-menu entry,
# loads the installed VST3 with the VST3 host test and runs the installed
# fretlumen-tab, then uninstalls silently and checks that the prefix holds
# exactly what it held before.
# Usage: tests/host/windows_installer_test.sh BUILD_DIR   (a Windows build;
#        runs in the wine prefix and on the display the caller set up)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:?usage: windows_installer_test.sh BUILD_DIR}
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
: "${WINEPREFIX:?windows_installer_test: set WINEPREFIX (scripts/test-windows.sh does)}"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

fail() { echo "windows_installer_test: FAIL: $*" >&2; exit 1; }
work="$build/installer-test"
rm -rf "$work"
mkdir -p "$work"

FRETLUMEN_DIST_DIR="$work/dist" "$root/scripts/package.sh" --windows "$build" > "$work/package.log" 2>&1 \
    || { tail -n 30 "$work/package.log"; fail "scripts/package.sh --windows failed"; }
installer="$work/dist/FRETLUMEN-$version-windows-x86_64.exe"
zip="$work/dist/FRETLUMEN-$version-windows-x86_64.zip"
[ -f "$installer" ] && [ -f "$zip" ] || fail "package.sh made no $(basename "$installer") and .zip: $(ls "$work/dist")"
for file in "$installer" "$zip"; do
    (cd "$work/dist" && sha256sum -c "$(basename "$file").sha256" > /dev/null) || fail "$(basename "$file") does not match its .sha256"
done
file "$installer" | grep -q "PE32+ executable" || fail "the installer is no 64-bit program: $(file -b "$installer")"

zipped=$(unzip -Z1 "$zip" | sed 's|^[^/]*/||' | grep -v '/$' | sort | tr '\n' ' ')
[ "$zipped" = "FRETLUMEN.exe LICENSE.txt README.txt VST3/FRETLUMEN.vst3/Contents/x86_64-win/FRETLUMEN.vst3 fretlumen-tab.exe " ] \
    || fail "the zip holds: $zipped"

drive="$WINEPREFIX/drive_c"
programs="$drive/Program Files/FRETLUMEN"
vst3="$drive/Program Files/Common Files/VST3/FRETLUMEN.vst3"
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/FRETLUMEN"
[ ! -e "$programs" ] && [ ! -e "$vst3" ] || fail "FRETLUMEN is already installed in $WINEPREFIX"

# Everything but what wine itself rewrites as it runs.
listing() {
    (cd "$drive" && find . -path ./windows -prune -o -path './users/*/Temp' -prune -o -path './users/*/AppData' -prune \
        -o -path './ProgramData/Microsoft/Windows/Start Menu' -prune -o -print | sort)
    (cd "$drive/ProgramData/Microsoft/Windows" && find 'Start Menu' | sort)
}
listing > "$work/before.txt"

wine "$installer" /S > "$work/install.log" 2>&1 < /dev/null || fail "the silent install failed"
for file in FRETLUMEN.exe fretlumen-tab.exe README.txt LICENSE.txt Uninstall.exe; do
    [ -f "$programs/$file" ] || fail "no $file in Program Files\\FRETLUMEN"
done
[ -f "$vst3/Contents/x86_64-win/FRETLUMEN.vst3" ] || fail "the VST3 bundle is not in Common Files\\VST3"
[ ! -e "$programs/VST3" ] || fail "the bundle's staging folder is left in Program Files\\FRETLUMEN"
[ -f "$menu/FRETLUMEN.lnk" ] || fail "no Start-menu entry FRETLUMEN: $(ls "$menu" 2> /dev/null)"

host_test=$(find "$build/tests/plugin" -name fretlumen_vst3_host_tests.exe | head -n 1)
[ -n "$host_test" ] || fail "no fretlumen_vst3_host_tests.exe in $build"
FRETLUMEN_VST3_BUNDLE='C:\Program Files\Common Files\VST3\FRETLUMEN.vst3' wine "$host_test" > "$work/vst3.log" 2>&1 < /dev/null \
    || { tr -d '\r' < "$work/vst3.log" | tail -n 20; fail "the VST3 host test fails on the installed bundle"; }
[ "$(wine "$programs/fretlumen-tab.exe" --version < /dev/null | tr -d '\r')" = "fretlumen-tab $version" ] \
    || fail "the installed fretlumen-tab.exe does not run"

# The uninstaller runs as a copy of itself and returns at once; it is done when
# the program folder is gone.
wine "$programs/Uninstall.exe" /S > "$work/uninstall.log" 2>&1 < /dev/null || fail "the silent uninstall failed"
for _ in $(seq 300); do [ -e "$programs" ] || break; sleep 0.1; done
[ ! -e "$programs" ] || fail "the uninstaller left Program Files\\FRETLUMEN: $(ls "$programs")"
sleep 0.5
listing > "$work/after.txt"
diff "$work/before.txt" "$work/after.txt" > "$work/left.txt" \
    || { cat "$work/left.txt"; fail "the prefix differs after the uninstall (left: $work/left.txt)"; }
wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\FRETLUMEN' > /dev/null 2>&1 \
    && fail "the uninstall entry is left in the registry"
echo "windows_installer_test: passed ($(du -h "$installer" | cut -f1) installer, $(du -h "$zip" | cut -f1) zip)"
