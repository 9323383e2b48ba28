# The JUCE plug-in: one shared-code target (FRETLUMEN) that the Standalone, VST3
# and LV2 wrappers and the tests all link, so tests exercise what hosts load.

if(FRETLUMEN_JUCE_DIR)
    add_subdirectory("${FRETLUMEN_JUCE_DIR}" "${CMAKE_BINARY_DIR}/JUCE" EXCLUDE_FROM_ALL)
else()
    find_package(JUCE CONFIG REQUIRED)
endif()

# The JUCE features that neither the plug-in nor fretlumen-tab uses.
set(FRETLUMEN_JUCE_UNUSED
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0)

# Debian's JUCE uses the system's zlib, libpng and libjpeg, which its CMake helpers
# link only on Linux; the Windows build brings static ones (scripts/build-windows.sh).
if(WIN32 AND NOT FRETLUMEN_JUCE_DIR)
    set(ZLIB_USE_STATIC_LIBS ON)
    find_package(ZLIB REQUIRED)
    find_package(PNG REQUIRED)
    find_package(JPEG REQUIRED)
    target_link_libraries(juce_core INTERFACE ZLIB::ZLIB)
    target_link_libraries(juce_graphics INTERFACE PNG::PNG JPEG::JPEG)
endif()

set(FRETLUMEN_LV2_URI "https://tamberlune.audio/plugins/fretlumen")

# Windows hosts load VST3; an LV2 there would be a third plug-in build for no one.
set(FRETLUMEN_FORMATS Standalone VST3 LV2)
if(WIN32)
    list(REMOVE_ITEM FRETLUMEN_FORMATS LV2)
endif()

juce_add_plugin(FRETLUMEN
    PRODUCT_NAME "FRETLUMEN"
    VERSION ${PROJECT_VERSION}
    COMPANY_NAME "Tamberlune Audio"
    COMPANY_WEBSITE "https://tamberlune.audio"
    BUNDLE_ID "org.tamberlune.fretlumen"
    PLUGIN_MANUFACTURER_CODE Tmbl
    PLUGIN_CODE Frlm
    FORMATS ${FRETLUMEN_FORMATS}
    LV2URI "${FRETLUMEN_LV2_URI}"
    # An instrument with MIDI input, so hosts offer it on MIDI tracks.
    IS_SYNTH TRUE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    # The editor plays typed notes; it takes the focus itself when clicked.
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    VST3_CATEGORIES Instrument Tools
    COPY_PLUGIN_AFTER_BUILD FALSE
    NEEDS_CURL FALSE
    NEEDS_WEB_BROWSER FALSE)

set(FRETLUMEN_SOURCES
    src/plugin/Parameters.cpp
    src/plugin/SavedState.cpp
    src/plugin/PluginProcessor.cpp
    src/plugin/EditorFactory.cpp
    src/editor/ControlsPanel.cpp
    src/editor/DisplayModel.cpp
    src/editor/EditorLookAndFeel.cpp
    src/editor/EditorPart.cpp
    src/editor/Header.cpp
    src/editor/InfoLines.cpp
    src/editor/KeyboardStrip.cpp
    src/editor/Neck.cpp
    src/editor/NoteInput.cpp
    src/editor/Painting.cpp
    src/editor/PluginEditor.cpp
    src/editor/TabHistory.cpp
    src/editor/WindowSize.cpp)
target_sources(FRETLUMEN PRIVATE ${FRETLUMEN_SOURCES})
# The project's warnings for its own sources only, not for the JUCE modules compiled beside them.
set_source_files_properties(${FRETLUMEN_SOURCES} PROPERTIES COMPILE_OPTIONS "${FRETLUMEN_WARNINGS}")
target_include_directories(FRETLUMEN PUBLIC src)
# JUCE's headers as system headers, so the project's warnings speak of the project's code.
target_include_directories(FRETLUMEN SYSTEM PUBLIC "${JUCE_MODULES_DIR}")

target_compile_definitions(FRETLUMEN
    PUBLIC
        # Debian's JUCE 7.0.5 defines its own relative LV2 URI before reading the
        # LV2URI option; defining it here keeps the manifest's URI absolute.
        JucePlugin_LV2URI="${FRETLUMEN_LV2_URI}"
        ${FRETLUMEN_JUCE_UNUSED}
        JUCE_VST3_CAN_REPLACE_VST2=0)

target_link_libraries(FRETLUMEN
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_gui_basics
    PUBLIC
        fretlumen_core
        fretlumen_notation
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

# The saved state is read by expat, never by JUCE's XML parser.
find_package(EXPAT REQUIRED)
target_link_libraries(FRETLUMEN PRIVATE EXPAT::EXPAT)

# Test and benchmark executables link the shared code and need its JUCE headers
# and definitions, without compiling the JUCE modules a second time.
add_library(fretlumen_juce_headers INTERFACE)
target_include_directories(fretlumen_juce_headers INTERFACE
    $<TARGET_PROPERTY:FRETLUMEN,INCLUDE_DIRECTORIES>)
target_compile_definitions(fretlumen_juce_headers INTERFACE
    $<TARGET_PROPERTY:FRETLUMEN,COMPILE_DEFINITIONS>)
target_link_libraries(fretlumen_juce_headers INTERFACE FRETLUMEN)
