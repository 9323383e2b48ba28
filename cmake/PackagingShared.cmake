# What the Linux packages (Packaging.cmake) and the Windows installer and zip
# (PackagingWindows.cmake) have in common. The including file first sets
# FRETLUMEN_PACKAGE_NAME and FRETLUMEN_STRIP, and FRETLUMEN_PACKAGE_COMPONENT if
# its packaged files go into a component of their own.

set(FRETLUMEN_PACKAGING_DIR "${CMAKE_CURRENT_LIST_DIR}/../packaging")

# Everything the packages hold, built by one target: scripts/package.sh builds
# this instead of the whole project with its tests and benchmarks, so neither
# installing nor cpack may build "all" first. The including file adds the rest.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
add_custom_target(fretlumen_package_contents)
add_dependencies(fretlumen_package_contents FRETLUMEN_Standalone FRETLUMEN_VST3)

function(fretlumen_install_packaged)
    if(FRETLUMEN_PACKAGE_COMPONENT)
        install(${ARGN} COMPONENT ${FRETLUMEN_PACKAGE_COMPONENT})
    else()
        install(${ARGN})
    endif()
endfunction()

# install(PROGRAMS) and install(DIRECTORY) never strip, so this strips an
# installed binary, with the flags given after it, when `cmake --install --strip`
# or CPack (CPACK_STRIP_FILES) ask.
function(fretlumen_strip_installed file)
    string(JOIN " " flags ${ARGN})
    fretlumen_install_packaged(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${FRETLUMEN_STRIP}\" ${flags}
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${file}\" COMMAND_ERROR_IS_FATAL ANY)
        endif()")
endfunction()

set(CPACK_PACKAGE_NAME ${FRETLUMEN_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "Tamberlune Audio")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://tamberlune.audio")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "MIDI visualiser that shows held notes on a guitar neck")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)
