#!/usr/bin/env bash
# Installs the Debian packages FRETLUMEN needs, only those that are missing.
# Usage: scripts/install-deps.sh [build] [test] [package] [windows]   (default: build)
set -euo pipefail

build_packages=(
    cmake g++ make pkg-config
    juce-modules-source
    libasound2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev
    libgtest-dev libbenchmark-dev
    libexpat1-dev
)
test_packages=(
    xvfb xauth x11-utils xdotool imagemagick
    clang libfuzzer-14-dev libclang-rt-14-dev
    jackd2 libjack-jackd2-dev jalv lilv-utils
    libqt5x11extras5 ardour
    openttd-openmsx
    musescore3
)
# The MusicXML round-trip test also opens our files with npm libraries (scripts/install-readers.sh);
# npm comes with Debian's nodejs only as a package of its own.
command -v npm > /dev/null || test_packages+=(nodejs npm)

# scripts/package.sh: CPack finds the binaries with file and their dependencies
# with dpkg-shlibdeps; the package test checks the result with lintian.
package_packages=(dpkg-dev file)
package_test_packages=(lintian)

# scripts/build-windows.sh and test-windows.sh: the cross compiler, Windows' zlib,
# the tools that fetch and unpack Debian's sources of the other libraries, wine
# and X for the tests, NSIS for the installer and what its test looks inside with.
windows_packages=(
    cmake make juce-modules-source libgtest-dev
    g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev
    wine wine64 xvfb xauth x11-utils xdotool imagemagick
    nsis file unzip
)

wanted=()
for group in "${@:-build}"; do
    case "$group" in
        build) wanted+=("${build_packages[@]}") ;;
        test)  wanted+=("${build_packages[@]}" "${test_packages[@]}")
               wanted+=("${package_packages[@]}" "${package_test_packages[@]}") ;;
        package) wanted+=("${package_packages[@]}") ;;
        windows) wanted+=("${windows_packages[@]}") ;;
        *) echo "install-deps: unknown group '$group' (use build, test, package or windows)" >&2; exit 2 ;;
    esac
done

missing=()
for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
echo "Installing: ${missing[*]}"
# jackd2 asks about real-time priority during installation; answer no.
echo "jackd2 jackd/tweak_rt_limits boolean false" | "${sudo[@]}" debconf-set-selections 2>/dev/null || true
if ! "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
    "${sudo[@]}" apt-get update
    "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
