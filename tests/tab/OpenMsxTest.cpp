// The arranger on real music: every MIDI file of Debian's openttd-openmsx
// package (scripts/install-deps.sh test installs it), every part, drums
// included. Prints each file's share of placed notes, as it is and with each
// part moved by the octaves that put it on the neck, and its movement beside
// the column-by-column choice.

#include "ArrangementChecks.h"
#include "OpenMsxFiles.h"
#include "tab/MidiParts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace fretlumen::tab
{
namespace
{
namespace fs = std::filesystem;

using test::openMsxFiles;
const fs::path& openMsx = test::openMsxFolder;

// Each part is checked and counted on its own, so a failure names the file, track and channel
// through the traces. The table gives per-file shares, and the last row sums them over every file.
TEST (OpenMsx, everyPartOfEveryFileArrangesExactlyWithinTheSpanAndMovesNoMoreThanColumnByColumn)
{
    const auto files = openMsxFiles();
    ASSERT_FALSE (files.empty()) << "no MIDI files in " << openMsx << ": install openttd-openmsx "
                                 << "(scripts/install-deps.sh test)";

    std::printf ("%-32s %8s %8s %8s %10s %10s\n", "file", "notes", "placed", "octaves", "movement", "by column");
    long long allNotes = 0, allPlaced = 0, allLifted = 0;
    for (const auto& file : files)
    {
        SCOPED_TRACE (file.filename().string());
        const ReadResult read = readMidiFile (file.string());
        // An unreadable file ends the whole test here, before the total row is printed, whereas a
        // failed part check further down is recorded and the loop goes on.
        ASSERT_TRUE (read.score.has_value()) << read.error;

        long long notes = 0, placed = 0, lifted = 0, whole = 0, stepwise = 0;
        // Counts the notes that start in a column and are not in its dropped list. The binary
        // search needs that list in ascending order. Starts 40, 47, 52 with 47 dropped add 2.
        const auto placedIn = [] (const Arrangement& arranged)
        {
            long long count = 0;
            for (const Column& column : arranged.columns)
                for (const int note : column.starts)
                    count += std::binary_search (column.dropped.begin(), column.dropped.end(), note) ? 0 : 1;
            return count;
        };
        for (const MidiPart& part : read.score->parts)
        {
            SCOPED_TRACE ("track " + std::to_string (part.track) + ", channel " + std::to_string (part.channel));
            EXPECT_EQ (test::checkPart (part, standard), "");
            // Drum parts go through checkPart above but stay out of the totals, so the shares and
            // movements describe the other parts only.
            if (part.channel == drumChannel)
                continue;

            const auto timed = timedNotes (part);
            const Arrangement arranged = arrange (timed, standard);
            placed += placedIn (arranged);
            // The shift is made on a copy, which leaves the part as read. The lifted count is
            // later divided by the notes of the unshifted arrangement, so both shares have the
            // same base.
            MidiPart moved = part;
            shiftPart (moved, octaveShiftOntoNeck (moved, standard));
            lifted += placedIn (arrange (timedNotes (moved), standard));
            for (const Column& column : arranged.columns)
                notes += (long long)column.starts.size();
            whole += arranged.movement;
            stepwise += arrangeColumnByColumn (timed, standard).movement;
        }
        // A file with nothing but drums has no counted notes and prints 0.0% instead of dividing
        // by zero; 3 notes of 4 give 75.0%.
        const auto share = [] (long long part, long long all)
        { return all > 0 ? 100.0 * (double)part / (double)all : 0.0; };
        std::printf ("%-32s %8lld %7.1f%% %7.1f%% %10lld %10lld\n", file.filename().string().c_str(), notes,
                     share (placed, notes), share (lifted, notes), whole, stepwise);
        allNotes += notes;
        allPlaced += placed;
        allLifted += lifted;
    }
    std::printf ("%-32s %8lld %7.1f%% %7.1f%%\n", "all", allNotes, 100.0 * (double)allPlaced / (double)allNotes,
                 100.0 * (double)allLifted / (double)allNotes);
}

} // namespace
} // namespace fretlumen::tab
