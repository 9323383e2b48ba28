// Replays the fuzz targets' seed corpus and every input that ever made one of
// them fail through the same checks the fuzz targets run.

#include "FuzzChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <new>
#include <thread>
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

#ifndef __cpp_sized_deallocation
// <new> declares the sized form only where it is called (g++; clang with -fsized-deallocation).
void operator delete (void* p, std::size_t) noexcept;
#endif

// Not inlined: g++ would see the free() inside at each delete of a block from operator new
// and take the pair for a mismatch (-Wmismatched-new-delete), though this new is malloc.
[[gnu::noinline]] void operator delete (void* p) noexcept
{
    std::free (p);
}

[[gnu::noinline]] void operator delete (void* p, std::size_t) noexcept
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

/** Ends the test run when one input takes far longer than any should, so a
    hang found by the fuzzer fails quickly here too instead of stalling ctest. */
class Watchdog final
{
public:
    explicit Watchdog (const fs::path& file)
        : thread (
              [this, name = file.filename().string()]
              {
                  std::unique_lock<std::mutex> lock (mutex);

                  if (!done.wait_for (lock, limit, [this] { return finished; }))
                  {
                      std::fprintf (stderr, "input %s did not finish within %d s\n", name.c_str(), (int)limit.count());
                      std::abort();
                  }
              })
    {
    }

    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            finished = true;
        }
        done.notify_one();
        thread.join();
    }

private:
    static constexpr std::chrono::seconds limit{ 30 };

    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (Watchdog)
};

template <typename Check> void replayAll (const char* target, Check check)
{
    const auto files = inputsFor (target);
    ASSERT_FALSE (files.empty()) << "no inputs under " << FRETLUMEN_FUZZ_DIR;

    for (const auto& file : files)
    {
        const auto bytes = bytesOf (file);
        const Watchdog watchdog (file);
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
