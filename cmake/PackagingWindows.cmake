# Install rules and CPack for the Windows build: a 64-bit NSIS installer and a
# zip with the same files. scripts/package.sh builds both into dist/.
#
# The installer puts FRETLUMEN.exe and fretlumen-tab.exe into
# Program Files\FRETLUMEN with a Start-menu entry and an uninstaller, and the
# VST3 bundle where Windows hosts look for it, Common Files\VST3. The zip holds
# the programs, the bundle under VST3\ and a README saying where it goes.

set(FRETLUMEN_PACKAGE_NAME FRETLUMEN)
set(FRETLUMEN_VST3_STAGE VST3/FRETLUMEN.vst3)
set(FRETLUMEN_PACKAGING_DIR "${CMAKE_CURRENT_LIST_DIR}/../packaging")

# Only what the packages hold, not the tests (see Packaging.cmake).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
add_custom_target(fretlumen_package_contents)
add_dependencies(fretlumen_package_contents FRETLUMEN_Standalone FRETLUMEN_VST3 fretlumen-tab)

# install(PROGRAMS) and install(DIRECTORY) never strip; this strips an installed
# binary when `cmake --install --strip` or CPack ask.
function(fretlumen_windows_strip_installed file)
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${file}\" COMMAND_ERROR_IS_FATAL ANY)
        endif()")
endfunction()

install(PROGRAMS "$<TARGET_FILE:FRETLUMEN_Standalone>" DESTINATION .)
fretlumen_windows_strip_installed(FRETLUMEN.exe)
install(PROGRAMS "$<TARGET_FILE:fretlumen-tab>" DESTINATION .)
fretlumen_windows_strip_installed(fretlumen-tab.exe)
install(DIRECTORY "$<TARGET_FILE_DIR:FRETLUMEN_VST3>/../../" DESTINATION ${FRETLUMEN_VST3_STAGE})
fretlumen_windows_strip_installed(
    "${FRETLUMEN_VST3_STAGE}/Contents/x86_64-win/$<TARGET_FILE_NAME:FRETLUMEN_VST3>")
install(FILES "${FRETLUMEN_PACKAGING_DIR}/README-windows.txt" DESTINATION . RENAME README.txt)
install(FILES "${CMAKE_CURRENT_LIST_DIR}/../LICENSE" DESTINATION . RENAME LICENSE.txt)

set(CPACK_PACKAGE_NAME ${FRETLUMEN_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "Tamberlune Audio")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://tamberlune.audio")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "MIDI visualiser that shows held notes on a guitar neck")
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${FRETLUMEN_PACKAGE_NAME})
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${FRETLUMEN_PACKAGE_NAME})
set(CPACK_PACKAGE_FILE_NAME "${FRETLUMEN_PACKAGE_NAME}-${PROJECT_VERSION}-windows-x86_64")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_CURRENT_LIST_DIR}/../LICENSE")
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)

# The Start-menu entry: FRETLUMEN.exe, named FRETLUMEN.
set(CPACK_PACKAGE_EXECUTABLES FRETLUMEN FRETLUMEN)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALLED_ICON_NAME FRETLUMEN.exe)
set(CPACK_NSIS_DISPLAY_NAME ${FRETLUMEN_PACKAGE_NAME})
set(CPACK_NSIS_PACKAGE_NAME ${FRETLUMEN_PACKAGE_NAME})
set(CPACK_NSIS_URL_INFO_ABOUT "https://tamberlune.audio")
# A 64-bit installer (Debian's NSIS has the amd64 stubs), installing into the 64-bit folders.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
# The bundle moves from the staging folder to where hosts scan; the uninstaller
# removes it there, and the VST3 folder only if nothing else is left in it.
# (CPack writes these into its config unescaped: quotes and backslashes are escaped here.)
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS [=[
  CreateDirectory \"$COMMONFILES64\\VST3\"
  RMDir /r \"$COMMONFILES64\\VST3\\FRETLUMEN.vst3\"
  CopyFiles /SILENT \"$INSTDIR\\VST3\\FRETLUMEN.vst3\" \"$COMMONFILES64\\VST3\"
  RMDir /r \"$INSTDIR\\VST3\"
]=])
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS [=[
  RMDir /r \"$COMMONFILES64\\VST3\\FRETLUMEN.vst3\"
  RMDir \"$COMMONFILES64\\VST3\"
]=])

include(CPack)
