#!/usr/bin/env bash
# Cross-builds FRETLUMEN for 64-bit Windows with Debian's mingw-w64 and JUCE:
# the VST3 bundle, FRETLUMEN.exe, fretlumen-tab.exe and the Windows test binaries.
# libpng, libjpeg and expat (Debian ships no Windows build of them) are built
# from Debian's source packages once and kept in BUILD_DIR/deps.
# Usage: scripts/build-windows.sh [BUILD_DIR]   (default: $FRETLUMEN_WINDOWS_BUILD_DIR or build-windows)
# FRETLUMEN_WINDOWS_CMAKE_ARGS adds configure arguments; FRETLUMEN_WINDOWS_TARGET
# builds that target alone (scripts/package.sh: fretlumen_package_contents).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${FRETLUMEN_WINDOWS_BUILD_DIR:-build-windows}}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
jobs=${JOBS:-$(nproc)}
toolchain="$root/cmake/WindowsToolchain.cmake"
deps="$build/deps"
prefix="$deps/prefix"
mingw=x86_64-w64-mingw32

"$root/scripts/install-deps.sh" windows

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

# Downloads and unpacks (with Debian's patches) the source packages into $deps/src,
# through a deb-src entry that exists only while apt reads it.
fetch_sources() {
    local list=/etc/apt/sources.list.d/fretlumen-windows-sources.sources
    local apt_list=(-o Dir::Etc::SourceList="$list" -o Dir::Etc::SourceParts=- -o APT::Get::List-Cleanup=0)
    # shellcheck disable=SC2064 # the path is fixed now
    trap "${sudo[*]} rm -f '$list'" EXIT
    "${sudo[@]}" tee "$list" > /dev/null << 'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    "${sudo[@]}" apt-get update -qq "${apt_list[@]}"
    rm -rf "$deps/src"
    mkdir -p "$deps/src"
    # apt warns that root downloads unsandboxed into a folder its own user cannot write.
    local fetched=0
    (cd "$deps/src" && apt-get source -qq --download-only "${apt_list[@]}" libpng1.6 libjpeg-turbo expat) \
        > "$deps/src/apt.log" 2>&1 || fetched=$?
    grep -v "unsandboxed as root" "$deps/src/apt.log" || true
    [ "$fetched" -eq 0 ] || { echo "build-windows: apt-get source failed" >&2; exit 1; }
    "${sudo[@]}" rm -f "$list"
    trap - EXIT
    local dsc
    for dsc in "$deps/src"/*.dsc; do
        (cd "$deps/src" && dpkg-source --no-check -x "$dsc" > /dev/null)
    done
    ls "$deps/src"/*.dsc | xargs -n 1 basename > "$deps/src/versions"
}

# configure_static NAME SOURCE ARGS...: a static Release build of one library into $prefix.
build_static() {
    local name=$1 source=$2
    shift 2
    cmake -S "$source" -B "$deps/build/$name" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "$@" > /dev/null
    cmake --build "$deps/build/$name" -j "$jobs" > /dev/null
    cmake --install "$deps/build/$name" > /dev/null
}

build_libraries() {
    rm -rf "$deps/build" "$prefix"
    local png jpeg expat
    png=$(echo "$deps"/src/libpng1.6-*/)
    jpeg=$(echo "$deps"/src/libjpeg-turbo-*/)
    expat=$(echo "$deps"/src/expat-*/expat/)

    build_static png "$png" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_LIBRARY="/usr/$mingw/lib/libz.a" -DZLIB_INCLUDE_DIR="/usr/$mingw/include"

    build_static jpeg "$jpeg" -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
    # JUCE reads the decoder's internal declarations (JPEG_INTERNALS).
    cp "$jpeg/jpegint.h" "$prefix/include/"
    # JUCE includes jpeglib.h inside a namespace after <windows.h>, whose global
    # boolean makes jconfig.h skip its own typedef; JUCE then names the namespace's.
    sed -i 's|^#ifndef __RPCNDR_H__.*|#if 1|' "$prefix/include/jconfig.h"

    # Debian's security fixes test "#if XML_DTD == 1"; the CMake config defines it empty.
    sed -i 's|^#cmakedefine XML_DTD$|#cmakedefine XML_DTD 1|' "$expat/expat_config.h.cmake"
    build_static expat "$expat" -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
        -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF
    cp "$deps/src/versions" "$prefix/versions"
}

if [ ! -f "$prefix/versions" ]; then
    echo "build-windows: building libpng, libjpeg and expat for Windows from Debian's sources"
    [ -f "$deps/src/versions" ] || fetch_sources
    build_libraries
fi

# The test code unoptimised: it compiles in a good deal less time, while the
# shared code the tests link is built as the shipped binaries are.
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DFRETLUMEN_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DFRETLUMEN_BENCH=OFF -DFRETLUMEN_TEST_COMPILE_OPTIONS=-O0 \
    ${FRETLUMEN_WINDOWS_CMAKE_ARGS:-}
cmake --build "$build" -j "$jobs" ${FRETLUMEN_WINDOWS_TARGET:+--target "$FRETLUMEN_WINDOWS_TARGET"}
