// Replays the fuzz targets' seed corpus and every input that ever made one of
// them fail through the same checks the fuzz targets run.

#include "FuzzChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <vector>

#if !FRETLUMEN_FUZZ_MALLOC_HOOKS
// Without a sanitizer's allocation hooks, counting operator new still shows
// the audio thread allocating.
void* operator new (std::size_t size)
{
    fretlumen::fuzz::allocations::note();

    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void operator delete (void* p) noexcept
{
    std::free (p);
}

void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
#endif

namespace
{
namespace fs = std::filesystem;

/** The seeds of one target and the inputs that once made it fail, in name order. */
std::vector<fs::path> inputsFor (const char* target)
{
    std::vector<fs::path> files;

    for (const auto* folder : { "corpus", "regressions" })
    {
        const auto dir = fs::path (FRETLUMEN_FUZZ_DIR) / folder / target;

        if (fs::is_directory (dir))
            for (const auto& entry : fs::directory_iterator (dir))
                if (entry.is_regular_file())
                    files.push_back (entry.path());
    }

    std::sort (files.begin(), files.end());
    return files;
}

std::vector<std::uint8_t> bytesOf (const fs::path& file)
{
    std::ifstream in (file, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}

template <typename Check> void replayAll (const char* target, Check check)
{
    const auto files = inputsFor (target);
    ASSERT_FALSE (files.empty()) << "no inputs under " << FRETLUMEN_FUZZ_DIR;

    for (const auto& file : files)
    {
        const auto bytes = bytesOf (file);
        EXPECT_EQ (check (bytes.data(), bytes.size()), "") << file.filename();
    }
}
} // namespace

TEST (FuzzRegression, everySavedStateInputLeavesParametersInRangeAndRoundTripsExactly)
{
    replayAll ("state", fretlumen::fuzz::checkState);
}

TEST (FuzzRegression, everyMidiInputStaysSilentAndShowsWhatTheStreamHolds)
{
    replayAll ("midi", fretlumen::fuzz::checkMidi);
}
