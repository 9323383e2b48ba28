#!/usr/bin/env bash
# Checks that each Windows binary needs only DLLs that every Windows installation
# has: the C and C++ runtimes, zlib, libpng, libjpeg and expat are linked in.
# Usage: tests/host/windows_imports_test.sh OBJDUMP BINARY...
set -euo pipefail
objdump=${1:?usage: windows_imports_test.sh OBJDUMP BINARY...}
shift
[ $# -gt 0 ] || { echo "usage: windows_imports_test.sh OBJDUMP BINARY..." >&2; exit 2; }

# Windows' own DLLs (msvcrt.dll is the system's C runtime, which MinGW links against).
system_dlls=" advapi32 comctl32 comdlg32 crypt32 d2d1 dwmapi dwrite dxgi gdi32 imm32 kernel32 msvcrt
    ole32 oleaut32 opengl32 rpcrt4 setupapi shell32 shlwapi user32 uxtheme version winhttp wininet
    winmm ws2_32 wsock32 "

status=0
for binary in "$@"; do
    imports=$("$objdump" -p "$binary" | awk '/DLL Name:/ { print $3 }')
    [ -n "$imports" ] || { echo "windows_imports_test: FAIL: no imports read from $binary" >&2; status=1; continue; }
    for dll in $imports; do
        name=$(echo "${dll%.[dD][lL][lL]}" | tr '[:upper:]' '[:lower:]')
        case "$system_dlls" in
            *[[:space:]]"$name"[[:space:]]*) ;;
            *) echo "windows_imports_test: FAIL: $(basename "$binary") needs $dll" >&2; status=1 ;;
        esac
    done
    echo "$(basename "$binary"): $(echo $imports)"
done
exit $status
