#pragma once

#include "notation/Score.h"

#include <string>
#include <vector>

namespace fretlumen::tab
{

struct MusicXmlResult
{
    std::string document;
    std::string error; // set, and no document, when there is no part or the music is too long
};

/** A MusicXML 4.0 partwise score: one guitar part per arranged part, each on a tablature staff
    (a line per string tuned as `tuning`, with the capo, whose fret counts the frets) with string and
    fret on every note. Onsets and lengths are
    exact on the file's ticks, with tuplets where they need them and the divisions as coarse as
    they allow; a note lasts until its end or until its string is taken. Notes held under others
    are a voice of their own (at most four), and the bars, time signatures and tempos are the
    timing's (4/4 and 120 quarters a minute where it has none). Each part's notes are spelt in
    its key, which its key signature gives (C major's, and sharps, for a part without one);
    withFingers adds each note's finger from its column's fingers. */
MusicXmlResult tabMusicXml (const std::vector<ArrangedPart>& parts, const Timing& timing, const Tuning& tuning,
                            const std::string& software, const Capo& capo = {}, bool withFingers = false);

/** Text with the five XML special characters escaped. */
std::string xmlText (const std::string& text);

} // namespace fretlumen::tab
