#!/usr/bin/env bash
# Installs the npm libraries that the reader round-trip test opens fretlumen-tab's
# MusicXML with (webmscore, alphaTab; versions in tests/tab/readers/package.json)
# into a folder of the build, once. Needs npm (scripts/install-deps.sh test).
# Usage: scripts/install-readers.sh DIR
set -euo pipefail
dir=${1:?usage: install-readers.sh DIR}
source=$(cd "$(dirname "$0")/../tests/tab/readers" && pwd)

mkdir -p "$dir"
if cmp -s "$source/package.json" "$dir/package.json" &&
   [ -d "$dir/node_modules/webmscore" ] && [ -d "$dir/node_modules/@coderline/alphatab" ]; then
    exit 0
fi
if ! command -v npm > /dev/null; then
    echo "install-readers: npm is missing (scripts/install-deps.sh test installs it)" >&2
    exit 1
fi
cp "$source/package.json" "$dir/package.json"
cd "$dir"
npm install --no-audit --no-fund --no-package-lock --loglevel=error
