# Cross build for 64-bit Windows with Debian's mingw-w64 (the posix thread model,
# which std::thread needs) and Debian's JUCE. scripts/build-windows.sh passes it
# with FRETLUMEN_WINDOWS_PREFIX, the folder holding the image and XML libraries it
# built for Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(FRETLUMEN_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${FRETLUMEN_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FRETLUMEN_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${FRETLUMEN_MINGW}-windres)

set(FRETLUMEN_WINDOWS_PREFIX "" CACHE PATH "The prefix of the libraries built for Windows")
set(CMAKE_FIND_ROOT_PATH /usr/${FRETLUMEN_MINGW} ${FRETLUMEN_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config sees what was built for Windows, never the build machine's libraries.
set(ENV{PKG_CONFIG_LIBDIR} "${FRETLUMEN_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Debian's JUCE lives outside the find root; its tools (juceaide) run on the build machine.
set(JUCE_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake/JUCE-7.0.5 CACHE PATH "Debian's JUCE")

# JUCE's post-build steps and the tests run the Windows programs under wine.
find_program(FRETLUMEN_WINE NAMES wine wine64 REQUIRED)

# Only Windows' own DLLs at run time: the C and C++ runtimes and the libraries go in statically.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -static)

# A wine prefix of the build's own, quiet, and without the offers to install
# wine's .NET and browser engines, which nothing here needs. scripts/test-windows.sh
# reads both from the cache.
set(FRETLUMEN_WINEPREFIX "${CMAKE_BINARY_DIR}/wine" CACHE PATH "The wine prefix the Windows programs run in")
set(FRETLUMEN_WINE_ENVIRONMENT WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
    CACHE INTERNAL "The environment the Windows programs run in, besides the prefix")
set(CMAKE_CROSSCOMPILING_EMULATOR
    env WINEPREFIX=${FRETLUMEN_WINEPREFIX} ${FRETLUMEN_WINE_ENVIRONMENT} ${FRETLUMEN_WINE})
# A test binary's first start under wine may have to set up the prefix: list
# the tests when ctest runs, not within a time limit at build time.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
