#!/usr/bin/env bash
# Builds the Debian package and the release tarball into dist/:
# fretlumen_<version>_<arch>.deb and fretlumen-<version>-linux-<arch>.tar.gz,
# each with a .sha256 beside it. Configures BUILD_DIR for Release (an existing
# build keeps its other settings), builds only what the packages hold and runs cpack.
# With --windows, the Windows installer and zip instead, cross-built in
# BUILD_DIR (scripts/build-windows.sh): FRETLUMEN-<version>-windows-x86_64.exe
# and .zip.
# Usage: scripts/package.sh [BUILD_DIR]   (default: $FRETLUMEN_BUILD_DIR or build;
#        the packages go to $FRETLUMEN_DIST_DIR, default dist)
#        scripts/package.sh --windows [BUILD_DIR]   (default: $FRETLUMEN_WINDOWS_BUILD_DIR or build-windows)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dist=${FRETLUMEN_DIST_DIR:-$root/dist}
case "$dist" in /*) ;; *) dist="$PWD/$dist" ;; esac

if [ "${1:-}" = --windows ]; then
    build=${2:-${FRETLUMEN_WINDOWS_BUILD_DIR:-build-windows}}
    case "$build" in /*) ;; *) build="$root/$build" ;; esac
    FRETLUMEN_WINDOWS_TARGET=fretlumen_package_contents "$root/scripts/build-windows.sh" "$build"
    mkdir -p "$dist"
    (cd "$build" && cpack -C Release -D CPACK_OUTPUT_FILE_PREFIX="$dist")
    exit 0
fi

build=${1:-${FRETLUMEN_BUILD_DIR:-build}}
case "$build" in /*) ;; *) build="$root/$build" ;; esac

"$root/scripts/install-deps.sh" build package
# The changelog's date is the last commit's, so a rebuild gives the same package text.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && epoch=$(git -C "$root" log -1 --format=%ct 2> /dev/null); then
    export SOURCE_DATE_EPOCH="$epoch"
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release ${FRETLUMEN_CMAKE_ARGS:-}
cmake --build "$build" --target fretlumen_package_contents -j "${JOBS:-$(nproc)}"

mkdir -p "$dist"
(cd "$build" && cpack -C Release -D CPACK_OUTPUT_FILE_PREFIX="$dist")
