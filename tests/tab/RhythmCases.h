#pragma once

// Small pieces whose rhythm a MusicXML document must keep: chords, a tune over
// a held bass, tuplets, and changes of tempo and metre.

#include "MidiFixture.h"
#include "notation/TabMusicXml.h"
#include "tab/MidiParts.h"

#include <array>
#include <vector>

namespace fretlumen::tab::test
{

struct RhythmCase
{
    const char* name;
    std::vector<MidiNote> notes;                   // in ticks
    std::vector<std::pair<double, double>> tempos; // (tick, quarters a minute)
    std::vector<std::array<int, 3>> meters;        // (tick, numerator, denominator)

    Track track() const
    {
        Track track;
        for (const auto& [tick, quartersPerMinute] : tempos)
            track.tempo (tick, quartersPerMinute);
        for (const auto& [tick, numerator, denominator] : meters)
            track.meter (tick, numerator, denominator);
        for (const MidiNote& note : notes)
            track.notes ({ note });
        return track;
    }
};

inline double quarters (double count)
{
    return count * ticksPerQuarter;
}

inline std::vector<RhythmCase> rhythmCases()
{
    const auto q = quarters;
    return {
        { "chords",
          { { 1, 48, 0, q (1) },
            { 1, 52, 0, q (1) },
            { 1, 55, 0, q (1) },
            { 1, 43, q (1), q (2) },
            { 1, 47, q (1), q (2) },
            { 1, 50, q (1), q (2) },
            { 1, 55, q (1), q (2) },
            { 1, 59, q (1), q (2) },
            { 1, 67, q (1), q (2) },
            { 1, 62, q (2), q (4) },
            { 1, 66, q (2), q (4) },
            { 1, 69, q (2), q (6) } },
          { { 0, 100 } },
          {} },

        // A whole-note bass under a quarter-note tune, then a chord whose notes end apart.
        { "held",
          { { 1, 43, 0, q (4) },
            { 1, 62, 0, q (1) },
            { 1, 64, q (1), q (2) },
            { 1, 66, q (2), q (3) },
            { 1, 67, q (3), q (4) },
            { 1, 45, q (4), q (8) },
            { 1, 57, q (4), q (6) },
            { 1, 64, q (4), q (5) },
            { 1, 60, q (5), q (5.5) },
            { 1, 62, q (5.5), q (6) } },
          {},
          {} },

        // Triplet eighths, triplet quarters across the beat, a quintuplet, then sixteenths.
        { "tuplets",
          { { 1, 60, 0, q (1.0 / 3) },
            { 1, 62, q (1.0 / 3), q (2.0 / 3) },
            { 1, 64, q (2.0 / 3), q (1) },
            { 1, 65, q (1), q (5.0 / 3) },
            { 1, 67, q (5.0 / 3), q (7.0 / 3) },
            { 1, 69, q (7.0 / 3), q (3) },
            { 1, 71, q (3), q (16.0 / 5) },
            { 1, 72, q (16.0 / 5), q (17.0 / 5) },
            { 1, 74, q (17.0 / 5), q (18.0 / 5) },
            { 1, 72, q (18.0 / 5), q (19.0 / 5) },
            { 1, 71, q (19.0 / 5), q (4) },
            { 1, 69, q (4), q (4.25) },
            { 1, 67, q (4.25), q (4.5) },
            { 1, 65, q (4.5), q (5) } },
          {},
          {} },

        // 3/4 at 90, faster in bar 2, 6/8 from bar 3 with a slower tempo half a beat in.
        { "tempo-and-metre",
          { { 1, 64, 0, q (1) },
            { 1, 67, q (1), q (3) },
            { 1, 72, q (3), q (6) },
            { 1, 71, q (6), q (6.5) },
            { 1, 69, q (6.5), q (9) } },
          { { 0, 90 }, { q (3), 140 }, { q (6.5), 70 } },
          { { 0, 3, 4 }, { (int)q (6), 6, 8 } } },
    };
}

/** The MusicXML that fretlumen-tab writes for a MIDI file: every part but the drums (or the
    parts chosen), standard tuning unless another (and a capo) is given. */
inline MusicXmlResult musicXmlOf (const std::vector<std::uint8_t>& midi, const Tuning& tuning = standard, int capo = 0,
                                  const PartChoice& choice = {})
{
    const ReadResult read = readMidiData (midi.data(), midi.size(), "test.mid");
    if (!read.score)
        return { {}, read.error };
    const Selection selection = selectParts (*read.score, choice);
    // Spelt in each part's key, as the program writes it.
    auto arranged = arrangeParts (selection.parts, capoed (tuning, capo));
    spellInKeys (arranged);
    return tabMusicXml (arranged, read.score->timing, tuning, "FRETLUMEN test", Capo{ capo, false });
}

} // namespace fretlumen::tab::test
