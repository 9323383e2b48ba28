/*
 * Turns a take into a Score and passes it to one of three writers: text, MusicXML or JSON.
 * takeScore puts the notes on a grid of beats, derives their seconds from the tempos and splits
 * them into a keyboard part and a string part. arranged then gives the notes their places on the
 * neck, and since all three outputs go through it with the same fingering choice, they agree.
 */
#include "notation/TakeTab.h"

#include "notation/PlayedTab.h"
#include "notation/TabJson.h"
#include "notation/TabMusicXml.h"
#include "notation/TabText.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace fretlumen::tab
{

namespace
{
constexpr double secondsPerMinute = 60.0;

// Rounds to the nearest step: with four steps to the quarter, beat 1.3 is 5.2 steps, which becomes
// 5 and so beat 1.25.
double onGrid (double beat)
{
    return std::round (beat * playedTicksPerQuarter) / playedTicksPerQuarter;
}

/** Seconds from the song's start to the beat, by the tempos in force on the way. */
double secondsAt (const std::vector<Tempo>& tempos, double beat)
{
    double seconds = 0.0;
    // Needs the tempos in order of beat, as it stops at the first one at or past the beat. With
    // 120 from beat 0 and 60 from beat 4, beat 6 is 4 * 60 / 120 + 2 * 60 / 60 = 4 seconds.
    for (size_t i = 0; i < tempos.size() && tempos[i].beat < beat; ++i)
    {
        const double to = i + 1 < tempos.size() ? std::min (tempos[i + 1].beat, beat) : beat;
        seconds += (to - tempos[i].beat) * secondsPerMinute / tempos[i].quartersPerMinute;
    }
    return seconds;
}

std::vector<ArrangedPart> arranged (const Score& score, const Tuning& tuning, int capo)
{
    // The same choice as the tab program's over a whole part: not the voicings shown live.
    return arrangeParts (score.parts, capoed (tuning, capo), Fingering::natural);
}
} // namespace

Score takeScore (const Take& take, int strings)
{
    Score score;
    score.format = 0;
    score.timing.ticksPerQuarter = playedTicksPerQuarter;

    // Tempo changes go on the same grid as the notes; the meters keep their beats as given.
    for (const auto& tempo : take.tempos)
        score.timing.tempos.push_back ({ onGrid (tempo.beat), tempo.quartersPerMinute });
    for (const auto& meter : take.meters)
        score.timing.meters.push_back ({ meter.beat, meter.numerator, meter.denominator });
    // Must follow the loop above, since the map is made from the tempos it stored.
    const auto tempos = tempoMap (score.timing);

    MidiPart keys, strung;
    keys.name = strung.name = playedPartName;
    strung.strings = strings;

    for (const auto& played : take.notes)
    {
        // A note lasts at least one step of the grid; a note still held, until the take's end.
        const double start = onGrid (played.startBeat);
        // A negative endBeat marks a held note. With four steps to the quarter, a note from 1.0 to
        // 1.1 has both ends rounded to 1.0, so it is made to end at 1.25.
        const double end = std::max (onGrid (played.endBeat < 0.0 ? take.furthest : played.endBeat),
                                     start + 1.0 / playedTicksPerQuarter);
        PartNote note{ secondsAt (tempos, start), secondsAt (tempos, end), start, end, played.pitch, played.string };
        // The bend from the note's start on the grid, its changes where the host counted them.
        for (const auto& point : played.bend)
            note.bend.push_back ({ std::clamp (point.beat, start, end), point.semitones });
        // The first change may lie after the start even when clamped; moving it there gives the
        // bend a value from the note's first moment.
        if (!note.bend.empty())
            note.bend.front().beat = start;
        (played.string >= 0 ? strung : keys).notes.push_back (note);
    }

    for (auto* part : { &keys, &strung })
    {
        if (part->notes.empty())
            continue;
        // Rounding can bring notes played apart onto one beat, so pitch and then string settle
        // their order.
        std::sort (part->notes.begin(), part->notes.end(),
                   [] (const PartNote& a, const PartNote& b)
                   { return std::tie (a.startBeat, a.pitch, a.string) < std::tie (b.startBeat, b.pitch, b.string); });
        score.parts.push_back (std::move (*part));
    }
    score.numTracks = (int)score.parts.size();
    return score;
}

std::string takeTab (const Take& take, const Tuning& tuning, int capo)
{
    const Score score = takeScore (take, (int)tuning.size());
    if (score.parts.empty())
        return "Nothing played yet.\n";
    // The capo goes in twice: arranged applies it to the tuning for the fingering, while the
    // writer gets the open strings and the capo separately.
    return tabText (arranged (score, tuning, capo), score.timing, tuning, Capo{ capo });
}

std::string takeMusicXml (const Take& take, const Tuning& tuning, const std::string& software, int capo)
{
    const Score score = takeScore (take, (int)tuning.size());
    return tabMusicXml (arranged (score, tuning, capo), score.timing, tuning, software, Capo{ capo }).document;
}

std::string takeJson (const Take& take, const Tuning& tuning, int capo)
{
    const Score score = takeScore (take, (int)tuning.size());
    // The fingering named here must stay the one that arranged uses, or the document would state
    // another choice than the one made.
    return tabJson (arranged (score, tuning, capo), score.timing, tuning, Fingering::natural, Capo{ capo });
}

} // namespace fretlumen::tab
