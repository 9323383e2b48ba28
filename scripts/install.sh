#!/usr/bin/env bash
# Installs FRETLUMEN for the current user: the VST3 bundle into ~/.vst3, the LV2
# bundle into ~/.lv2, the standalone app as ~/.local/bin/fretlumen with a desktop
# entry and an icon, the tab program as ~/.local/bin/fretlumen-tab. Builds first
# (a no-op when the build is current) unless --no-build is given, which installs
# the build as it is.
# Usage: scripts/install.sh [--no-build] [BUILD_DIR]   (default: $FRETLUMEN_BUILD_DIR or build)
# scripts/uninstall.sh removes exactly the files this puts in place.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
do_build=1
if [ "${1:-}" = "--no-build" ]; then
    do_build=0
    shift
fi
build=${1:-${FRETLUMEN_BUILD_DIR:-build}}
case "$build" in /*) ;; *) build="$root/$build" ;; esac

if [ "$do_build" = 1 ]; then
    if [ ! -f "$build/CMakeCache.txt" ]; then
        "$root/scripts/install-deps.sh" build
        cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release ${FRETLUMEN_CMAKE_ARGS:-}
    fi
    cmake --build "$build" --target FRETLUMEN_VST3 FRETLUMEN_LV2 FRETLUMEN_Standalone fretlumen-tab -j "${JOBS:-$(nproc)}"
fi

artefacts="$build/FRETLUMEN_artefacts/Release"
for item in VST3/FRETLUMEN.vst3 LV2/FRETLUMEN.lv2 Standalone/FRETLUMEN; do
    [ -e "$artefacts/$item" ] || { echo "install: $artefacts/$item is missing; build FRETLUMEN first" >&2; exit 1; }
done
tab="$build/fretlumen-tab_artefacts/Release/fretlumen-tab"
[ -e "$tab" ] || { echo "install: $tab is missing; build fretlumen-tab first" >&2; exit 1; }

vst3="$HOME/.vst3"
lv2="$HOME/.lv2"
bin="$HOME/.local/bin"
apps="$HOME/.local/share/applications"
icons="$HOME/.local/share/icons/hicolor/scalable/apps"
mkdir -p "$vst3" "$lv2" "$bin" "$apps" "$icons"

# Replace whole bundles so that no file of an older build stays behind.
rm -rf "$vst3/FRETLUMEN.vst3" "$lv2/FRETLUMEN.lv2"
cp -R "$artefacts/VST3/FRETLUMEN.vst3" "$vst3/"
cp -R "$artefacts/LV2/FRETLUMEN.lv2" "$lv2/"
install -m 755 "$artefacts/Standalone/FRETLUMEN" "$bin/fretlumen"
install -m 755 "$tab" "$bin/fretlumen-tab"
install -m 644 "$root/docs/fretlumen.svg" "$icons/fretlumen.svg"

cat > "$apps/fretlumen.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=FRETLUMEN
GenericName=MIDI Guitar Neck Visualiser
Comment=Shows the notes you play on a keyboard on a guitar neck
Exec="$bin/fretlumen"
Icon=fretlumen
Terminal=false
Categories=AudioVideo;Audio;Music;
DESKTOP
chmod 644 "$apps/fretlumen.desktop"

echo "Installed FRETLUMEN:"
printf '  %s\n' "$vst3/FRETLUMEN.vst3" "$lv2/FRETLUMEN.lv2" "$bin/fretlumen" "$bin/fretlumen-tab" \
    "$apps/fretlumen.desktop" "$icons/fretlumen.svg"
