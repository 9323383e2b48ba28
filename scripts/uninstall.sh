#!/usr/bin/env bash
# Removes what scripts/install.sh installed, and nothing else: the two plug-in
# bundles, the app, its desktop entry and its icon, the tab program. Folders stay.
set -euo pipefail

removed=0
for path in \
    "$HOME/.vst3/FRETLUMEN.vst3" \
    "$HOME/.lv2/FRETLUMEN.lv2" \
    "$HOME/.local/bin/fretlumen" \
    "$HOME/.local/bin/fretlumen-tab" \
    "$HOME/.local/share/applications/fretlumen.desktop" \
    "$HOME/.local/share/icons/hicolor/scalable/apps/fretlumen.svg"; do
    if [ -e "$path" ] || [ -L "$path" ]; then
        rm -rf "$path"
        echo "Removed $path"
        removed=$((removed + 1))
    fi
done
[ "$removed" -gt 0 ] || echo "FRETLUMEN was not installed in $HOME."
