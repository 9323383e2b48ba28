# fretlumen-tab: guitar tablature from a standard MIDI file. The reader, the
# writers and the command line are one static library, with the two JUCE
# modules the reader needs (juce_core and juce_audio_basics, for MidiFile)
# compiled into it once; the program, its tests, benchmark and fuzz target
# link that library. Needs the JUCE package found by cmake/Plugin.cmake.

set(FRETLUMEN_TAB_SOURCES
    src/tab/MidiChunks.cpp
    src/tab/MidiParts.cpp
    src/tab/TabProgram.cpp)
add_library(fretlumen_tab STATIC ${FRETLUMEN_TAB_SOURCES})
set_source_files_properties(${FRETLUMEN_TAB_SOURCES} PROPERTIES COMPILE_OPTIONS "${FRETLUMEN_WARNINGS}")
target_include_directories(fretlumen_tab SYSTEM PUBLIC "${JUCE_MODULES_DIR}")

# Whatever includes the JUCE headers against this library's compiled modules
# must see the same settings, so they are public.
target_compile_definitions(fretlumen_tab
    PRIVATE
        FRETLUMEN_VERSION="${PROJECT_VERSION}"
    PUBLIC
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
        JUCE_STANDALONE_APPLICATION=1
        JUCE_MODULE_AVAILABLE_juce_core=1
        JUCE_MODULE_AVAILABLE_juce_audio_basics=1
        ${FRETLUMEN_JUCE_UNUSED})
target_link_libraries(fretlumen_tab
    PRIVATE
        juce::juce_audio_basics
        juce::juce_recommended_config_flags
    PUBLIC
        fretlumen_notation)

juce_add_console_app(fretlumen-tab
    PRODUCT_NAME "fretlumen-tab"
    VERSION ${PROJECT_VERSION}
    COMPANY_NAME "Tamberlune Audio"
    # Else derived from the company's name, space and all.
    BUNDLE_ID "org.tamberlune.fretlumen-tab"
    NEEDS_CURL FALSE
    NEEDS_WEB_BROWSER FALSE)
target_sources(fretlumen-tab PRIVATE src/tab/main.cpp)
set_source_files_properties(src/tab/main.cpp PROPERTIES COMPILE_OPTIONS "${FRETLUMEN_WARNINGS}")
target_link_libraries(fretlumen-tab PRIVATE fretlumen_tab)
