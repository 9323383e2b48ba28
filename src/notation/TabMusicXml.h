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
    (six lines tuned as `tuning`) with string and fret on every note. Onsets and lengths are
    rounded to 32nd notes; a column's notes last until the next column or their end. */
MusicXmlResult tabMusicXml (const std::vector<ArrangedPart>& parts, const std::vector<Meter>& meters,
                            const Tuning& tuning, const std::string& software);

/** Text with the five XML special characters escaped. */
std::string xmlText (const std::string& text);

} // namespace fretlumen::tab
