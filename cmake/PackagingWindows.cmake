# Install rules and CPack for the Windows build: a 64-bit NSIS installer and a
# zip with the same files. scripts/package.sh builds both into dist/.
#
# The installer puts FRETLUMEN.exe and fretlumen-tab.exe into
# Program Files\FRETLUMEN with a Start-menu entry and an uninstaller, and the
# VST3 bundle where Windows hosts look for it, Common Files\VST3. The zip holds
# the programs, the bundle under VST3\ and a README saying where it goes.

set(FRETLUMEN_PACKAGE_NAME FRETLUMEN)
set(FRETLUMEN_VST3_STAGE VST3/FRETLUMEN.vst3)
set(FRETLUMEN_STRIP "${CMAKE_STRIP}")
set(FRETLUMEN_STRIP_FLAGS --strip-unneeded)

include(${CMAKE_CURRENT_LIST_DIR}/PackagingShared.cmake)
add_dependencies(fretlumen_package_contents fretlumen-tab)

install(PROGRAMS "$<TARGET_FILE:FRETLUMEN_Standalone>" DESTINATION .)
fretlumen_strip_installed(FRETLUMEN.exe ${FRETLUMEN_STRIP_FLAGS})
install(PROGRAMS "$<TARGET_FILE:fretlumen-tab>" DESTINATION .)
fretlumen_strip_installed(fretlumen-tab.exe ${FRETLUMEN_STRIP_FLAGS})
install(DIRECTORY "$<TARGET_FILE_DIR:FRETLUMEN_VST3>/../../" DESTINATION ${FRETLUMEN_VST3_STAGE})
fretlumen_strip_installed(
    "${FRETLUMEN_VST3_STAGE}/Contents/x86_64-win/$<TARGET_FILE_NAME:FRETLUMEN_VST3>" ${FRETLUMEN_STRIP_FLAGS})
install(FILES "${FRETLUMEN_PACKAGING_DIR}/README-windows.txt" DESTINATION . RENAME README.txt)
install(FILES "${CMAKE_CURRENT_LIST_DIR}/../LICENSE" DESTINATION . RENAME LICENSE.txt)

set(CPACK_PACKAGE_INSTALL_DIRECTORY ${FRETLUMEN_PACKAGE_NAME})
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${FRETLUMEN_PACKAGE_NAME})
set(CPACK_PACKAGE_FILE_NAME "${FRETLUMEN_PACKAGE_NAME}-${PROJECT_VERSION}-windows-x86_64")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_CURRENT_LIST_DIR}/../LICENSE")
set(CPACK_GENERATOR NSIS ZIP)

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
