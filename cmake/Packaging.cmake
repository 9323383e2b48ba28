# Install rules and CPack: a Debian package (fretlumen_<version>_<arch>.deb) and a
# tarball with the same files under a relative prefix plus an INSTALL text.
# scripts/package.sh builds both into dist/.

set(FRETLUMEN_PACKAGE_NAME fretlumen)
# Debian wants the bundles outside the multiarch library folder, where hosts look.
set(FRETLUMEN_LV2_DESTINATION lib/lv2/FRETLUMEN.lv2)
set(FRETLUMEN_VST3_DESTINATION lib/vst3/FRETLUMEN.vst3)
set(FRETLUMEN_DOC_DESTINATION share/doc/${FRETLUMEN_PACKAGE_NAME})
set(FRETLUMEN_DOCS_DIR "${CMAKE_CURRENT_LIST_DIR}/../docs")
set(FRETLUMEN_PACKAGING_BINARY_DIR "${CMAKE_BINARY_DIR}/packaging")
set(FRETLUMEN_PACKAGE_COMPONENT fretlumen)
set(FRETLUMEN_TARBALL_COMPONENT tarball)

find_program(FRETLUMEN_GZIP gzip REQUIRED)
find_program(FRETLUMEN_STRIP strip REQUIRED)
# The flags of Debian's dh_strip.
set(FRETLUMEN_STRIP_PROGRAM --remove-section=.comment --remove-section=.note)
set(FRETLUMEN_STRIP_LIBRARY ${FRETLUMEN_STRIP_PROGRAM} --strip-unneeded)

include(${CMAKE_CURRENT_LIST_DIR}/PackagingShared.cmake)
add_dependencies(fretlumen_package_contents FRETLUMEN_LV2)

# Gzips a file for the package as Debian wants (-9; -n: no name or time in the
# header, so the same input gives the same package) and installs it.
function(fretlumen_install_gzipped source destination)
    get_filename_component(name "${source}" NAME)
    set(output "${FRETLUMEN_PACKAGING_BINARY_DIR}/${name}.gz")
    add_custom_command(OUTPUT "${output}"
        COMMAND "${FRETLUMEN_GZIP}" -9 -n -c "${source}" > "${output}"
        DEPENDS "${source}"
        VERBATIM)
    string(MAKE_C_IDENTIFIER "fretlumen_gzip_${name}" target)
    add_custom_target(${target} ALL DEPENDS "${output}")
    add_dependencies(fretlumen_package_contents ${target})
    fretlumen_install_packaged(FILES "${output}" DESTINATION ${destination})
endfunction()

# The bundles are installed whole: JUCE writes more than the binary into them
# (the LV2 manifest, JUCE 8's VST3 moduleinfo.json).
fretlumen_install_packaged(DIRECTORY "$<TARGET_FILE_DIR:FRETLUMEN_LV2>/"
    DESTINATION ${FRETLUMEN_LV2_DESTINATION})
fretlumen_strip_installed("${FRETLUMEN_LV2_DESTINATION}/$<TARGET_FILE_NAME:FRETLUMEN_LV2>"
    ${FRETLUMEN_STRIP_LIBRARY})
fretlumen_install_packaged(DIRECTORY "$<TARGET_FILE_DIR:FRETLUMEN_VST3>/../../"
    DESTINATION ${FRETLUMEN_VST3_DESTINATION})
fretlumen_strip_installed(
    "${FRETLUMEN_VST3_DESTINATION}/Contents/${JUCE_TARGET_ARCHITECTURE}-linux/$<TARGET_FILE_NAME:FRETLUMEN_VST3>"
    ${FRETLUMEN_STRIP_LIBRARY})
fretlumen_install_packaged(PROGRAMS "$<TARGET_FILE:FRETLUMEN_Standalone>" DESTINATION bin RENAME fretlumen)
fretlumen_strip_installed(bin/fretlumen ${FRETLUMEN_STRIP_PROGRAM})
fretlumen_install_gzipped("${FRETLUMEN_DOCS_DIR}/man/fretlumen.1" share/man/man1)

fretlumen_install_packaged(FILES "${FRETLUMEN_DOCS_DIR}/fretlumen.desktop" DESTINATION share/applications)
fretlumen_install_packaged(FILES "${FRETLUMEN_DOCS_DIR}/fretlumen.svg"
    DESTINATION share/icons/hicolor/scalable/apps)
fretlumen_install_packaged(FILES "${FRETLUMEN_PACKAGING_DIR}/copyright" DESTINATION ${FRETLUMEN_DOC_DESTINATION})
string(TIMESTAMP FRETLUMEN_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file("${FRETLUMEN_PACKAGING_DIR}/changelog.in" "${FRETLUMEN_PACKAGING_BINARY_DIR}/changelog" @ONLY)
fretlumen_install_gzipped("${FRETLUMEN_PACKAGING_BINARY_DIR}/changelog" ${FRETLUMEN_DOC_DESTINATION})

# The tarball's INSTALL text, left out of a plain `cmake --install`.
install(FILES "${FRETLUMEN_PACKAGING_DIR}/INSTALL" DESTINATION .
    COMPONENT ${FRETLUMEN_TARBALL_COMPONENT} EXCLUDE_FROM_ALL)

# The command-line program comes from its own cmake file; deferred to the end of
# the top-level CMakeLists.txt so that it is found whichever is included first.
function(fretlumen_package_tab)
    if(TARGET fretlumen-tab)
        add_dependencies(fretlumen_package_contents fretlumen-tab)
        fretlumen_install_packaged(PROGRAMS "$<TARGET_FILE:fretlumen-tab>" DESTINATION bin RENAME fretlumen-tab)
        fretlumen_strip_installed(bin/fretlumen-tab ${FRETLUMEN_STRIP_PROGRAM})
        fretlumen_install_gzipped("${FRETLUMEN_DOCS_DIR}/man/fretlumen-tab.1" share/man/man1)
    endif()
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL fretlumen_package_tab)

set(CPACK_PACKAGE_CONTACT "Tamberlune Audio <fretlumen@tamberlune.audio>")
set(CPACK_PACKAGE_DESCRIPTION [=[
FRETLUMEN shows every note played on a MIDI keyboard, or sent by a host's
MIDI track, at its exact place on a six-string guitar neck. It suggests a
compact playable voicing (and steps through the others), names the chord,
writes the voicing as tablature and lets released notes fade on the neck and
on a keyboard strip. It makes no sound.

This package holds the standalone program and the LV2 and VST3 plug-ins,
installed where Linux hosts such as Ardour, Carla or REAPER find them.]=])
set(CPACK_GENERATOR DEB TGZ)
# Both components go into the tarball; FretlumenCPackOptions.cmake leaves the
# INSTALL text out of the Debian package and names the tarball.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};${FRETLUMEN_PACKAGE_COMPONENT};/"
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};${FRETLUMEN_TARBALL_COMPONENT};/")
set(FRETLUMEN_DEB_INSTALL_PROJECT "${CMAKE_BINARY_DIR};${PROJECT_NAME};${FRETLUMEN_PACKAGE_COMPONENT};/")
set(CPACK_PROJECT_CONFIG_FILE "${FRETLUMEN_PACKAGING_BINARY_DIR}/FretlumenCPackOptions.cmake")
configure_file("${CMAKE_CURRENT_LIST_DIR}/FretlumenCPackOptions.cmake.in" "${CPACK_PROJECT_CONFIG_FILE}" @ONLY)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
