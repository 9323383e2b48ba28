// Replays the tab fuzz target's seed corpus and every input that ever made it
// fail through the same check. An executable of its own: it links the tab
// program's library, which carries its own build of the JUCE modules it uses.

#include "TabChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
namespace fs = std::filesystem;

TEST (FuzzRegression, everyTabInputReadsArrangesAndWritesSoundly)
{
    std::vector<fs::path> files;
    for (const auto* folder : { "corpus", "regressions" })
        if (const auto dir = fs::path (FRETLUMEN_FUZZ_DIR) / folder / "tab"; fs::is_directory (dir))
            for (const auto& entry : fs::directory_iterator (dir))
                if (entry.is_regular_file())
                    files.push_back (entry.path());
    std::sort (files.begin(), files.end());
    ASSERT_FALSE (files.empty()) << "no tab inputs under " << FRETLUMEN_FUZZ_DIR;

    for (const auto& file : files)
    {
        std::ifstream in (file, std::ios::binary);
        const std::vector<std::uint8_t> bytes{ std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
        EXPECT_EQ (fretlumen::fuzz::checkTab (bytes.data(), bytes.size()), "") << file.filename();
    }
}
} // namespace
