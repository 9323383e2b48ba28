# The regression test of the fuzz targets, part of the ordinary test build:
# replays tests/fuzz/corpus and tests/fuzz/regressions through the fuzz checks.
add_executable(fretlumen_fuzz_regression_tests ${CMAKE_CURRENT_LIST_DIR}/RegressionTest.cpp)
target_link_libraries(fretlumen_fuzz_regression_tests PRIVATE fretlumen_test_main EXPAT::EXPAT)
target_compile_definitions(fretlumen_fuzz_regression_tests PRIVATE FRETLUMEN_FUZZ_DIR="${CMAKE_CURRENT_LIST_DIR}")
gtest_discover_tests(fretlumen_fuzz_regression_tests DISCOVERY_TIMEOUT 60)
