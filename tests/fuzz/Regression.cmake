# The regression test of the fuzz targets, part of the ordinary test build:
# replays tests/fuzz/corpus and tests/fuzz/regressions through the fuzz checks.
add_executable(fretlumen_fuzz_regression_tests ${CMAKE_CURRENT_LIST_DIR}/RegressionTest.cpp)
target_link_libraries(fretlumen_fuzz_regression_tests PRIVATE fretlumen_test_main EXPAT::EXPAT)
target_compile_definitions(fretlumen_fuzz_regression_tests PRIVATE FRETLUMEN_FUZZ_DIR="${CMAKE_CURRENT_LIST_DIR}")
gtest_discover_tests(fretlumen_fuzz_regression_tests DISCOVERY_TIMEOUT 60)

# The same for the tab program's MIDI file reader, in an executable of its own
# because the tab library brings its own build of the JUCE modules it uses.
add_executable(fretlumen_fuzz_tab_regression_tests ${CMAKE_CURRENT_LIST_DIR}/TabRegressionTest.cpp)
target_link_libraries(fretlumen_fuzz_tab_regression_tests PRIVATE fretlumen_tab GTest::gtest_main)
target_include_directories(fretlumen_fuzz_tab_regression_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tab)
target_compile_options(fretlumen_fuzz_tab_regression_tests PRIVATE ${FRETLUMEN_WARNINGS})
target_compile_definitions(fretlumen_fuzz_tab_regression_tests PRIVATE FRETLUMEN_FUZZ_DIR="${CMAKE_CURRENT_LIST_DIR}")
gtest_discover_tests(fretlumen_fuzz_tab_regression_tests PROPERTIES TIMEOUT 120)
