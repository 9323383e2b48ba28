#!/usr/bin/env bash
# Installs FRETLUMEN into a temporary HOME, checks every installed file, installs
# again over it, uninstalls, and checks that exactly the installed files are gone
# and that a user's other plug-ins and programs are untouched. It installs the
# build as it is: building here would relink plug-ins that other tests load.
# Usage: tests/host/install_test.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:?usage: install_test.sh BUILD_DIR}

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home"

fail() { echo "install_test: FAIL: $*" >&2; exit 1; }
listing() { (cd "$home" && find . \( -type f -o -type l \) | sort); }

# Things of the user's own that neither script may touch.
mkdir -p "$home/.vst3/Other.vst3" "$home/.lv2/other.lv2" "$home/.local/bin" \
    "$home/.local/share/applications" "$home/.local/share/icons/hicolor/scalable/apps"
echo keep > "$home/.vst3/Other.vst3/keep"
echo "# another plug-in" > "$home/.lv2/other.lv2/manifest.ttl"
echo keep > "$home/.local/bin/other"
echo keep > "$home/.local/share/applications/other.desktop"
echo keep > "$home/.local/share/icons/hicolor/scalable/apps/other.svg"
before=$(listing)

"$root/scripts/install.sh" --no-build "$build" > "$home/install.log" 2>&1 || { cat "$home/install.log"; fail "install.sh failed"; }
rm "$home/install.log"

expect_file() { [ -f "$home/$1" ] || fail "$1 is not installed"; }
expect_file .vst3/FRETLUMEN.vst3/Contents/x86_64-linux/FRETLUMEN.so
expect_file .lv2/FRETLUMEN.lv2/manifest.ttl
expect_file .lv2/FRETLUMEN.lv2/libFRETLUMEN.so
expect_file .local/share/icons/hicolor/scalable/apps/fretlumen.svg
[ -x "$home/.local/bin/fretlumen" ] || fail "the app is not installed as an executable"
cmp -s "$home/.local/bin/fretlumen" "$build/FRETLUMEN_artefacts/Release/Standalone/FRETLUMEN" \
    || fail "the installed app is not the built one"
[ -x "$home/.local/bin/fretlumen-tab" ] || fail "the tab program is not installed as an executable"
cmp -s "$home/.local/bin/fretlumen-tab" "$build/fretlumen-tab_artefacts/Release/fretlumen-tab" \
    || fail "the installed tab program is not the built one"
"$home/.local/bin/fretlumen-tab" --version > /dev/null || fail "the installed tab program does not run"
diff -r "$home/.lv2/FRETLUMEN.lv2" "$build/FRETLUMEN_artefacts/Release/LV2/FRETLUMEN.lv2" > /dev/null \
    || fail "the installed LV2 bundle differs from the built one"

desktop="$home/.local/share/applications/fretlumen.desktop"
[ -f "$desktop" ] || fail "no desktop entry"
grep -qx 'Type=Application' "$desktop" || fail "desktop entry: no Type=Application"
grep -qx 'Name=FRETLUMEN' "$desktop" || fail "desktop entry: wrong name"
grep -qx "Exec=\"$home/.local/bin/fretlumen\"" "$desktop" || fail "desktop entry: Exec does not start the installed app"
grep -qx 'Icon=fretlumen' "$desktop" || fail "desktop entry: Icon is not the installed icon's name"
if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$desktop" || fail "desktop entry does not validate"
fi

# An LV2 host that scans ~/.lv2 finds the plug-in under its URI.
if command -v lv2ls > /dev/null; then
    LV2_PATH="$home/.lv2" lv2ls | grep -qx 'https://tamberlune.audio/plugins/fretlumen' \
        || fail "lv2ls does not find FRETLUMEN in ~/.lv2"
fi

# Installing again replaces the bundles whole: a stale file does not survive.
touch "$home/.lv2/FRETLUMEN.lv2/stale.ttl"
"$root/scripts/install.sh" --no-build "$build" > /dev/null 2>&1 || fail "second install.sh failed"
[ ! -e "$home/.lv2/FRETLUMEN.lv2/stale.ttl" ] || fail "a second install keeps stale bundle files"

"$root/scripts/uninstall.sh" > /dev/null || fail "uninstall.sh failed"
after=$(listing)
[ "$before" = "$after" ] || fail "uninstall left or removed other files:
$(diff <(echo "$before") <(echo "$after"))"

"$root/scripts/uninstall.sh" > /dev/null || fail "uninstall.sh fails when nothing is installed"
echo "install_test: install and uninstall passed"
