// The arranger on real music: every MIDI file of Debian's openttd-openmsx
// package (scripts/install-deps.sh test installs it), every part, drums
// included. Prints each file's share of placed notes and its movement beside
// the column-by-column choice.

#include "ArrangementChecks.h"
#include "tab/MidiParts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace fretlumen::tab
{
namespace
{
namespace fs = std::filesystem;

const fs::path openMsx = "/usr/share/games/openttd/baseset/openmsx";

std::vector<fs::path> openMsxFiles()
{
    std::vector<fs::path> files;
    if (fs::is_directory (openMsx))
        for (const auto& entry : fs::directory_iterator (openMsx))
            if (entry.path().extension() == ".mid")
                files.push_back (entry.path());
    std::sort (files.begin(), files.end());
    return files;
}

TEST (OpenMsx, everyPartOfEveryFileArrangesExactlyWithinTheSpanAndMovesNoMoreThanColumnByColumn)
{
    const auto files = openMsxFiles();
    ASSERT_FALSE (files.empty()) << "no MIDI files in " << openMsx << ": install openttd-openmsx "
                                 << "(scripts/install-deps.sh test)";

    std::printf ("%-32s %8s %8s %10s %10s\n", "file", "notes", "placed", "movement", "by column");
    for (const auto& file : files)
    {
        SCOPED_TRACE (file.filename().string());
        const ReadResult read = readMidiFile (file.string());
        ASSERT_TRUE (read.score.has_value()) << read.error;

        long long notes = 0, placed = 0, whole = 0, stepwise = 0;
        for (const MidiPart& part : read.score->parts)
        {
            SCOPED_TRACE ("track " + std::to_string (part.track) + ", channel " + std::to_string (part.channel));
            EXPECT_EQ (test::checkPart (part, standard), "");
            if (part.channel == drumChannel)
                continue;

            const auto timed = timedNotes (part);
            const Arrangement arranged = arrange (timed, standard);
            for (const Column& column : arranged.columns)
                for (const int note : column.starts)
                    placed += std::binary_search (column.dropped.begin(), column.dropped.end(), note) ? 0 : 1;
            for (const Column& column : arranged.columns)
                notes += (long long)column.starts.size();
            whole += arranged.movement;
            stepwise += arrangeColumnByColumn (timed, standard).movement;
        }
        std::printf ("%-32s %8lld %7.1f%% %10lld %10lld\n", file.filename().string().c_str(), notes,
                     notes > 0 ? 100.0 * (double)placed / (double)notes : 0.0, whole, stepwise);
    }
}

} // namespace
} // namespace fretlumen::tab
