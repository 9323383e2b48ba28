#pragma once

#include "notation/Score.h"

#include <string>
#include <vector>

namespace fretlumen::tab
{

/** The arrangement as one JSON document:
    {"tuning":[6 notes, lowest string first], "fingering":"natural" or "least-movement",
    "parts":[{"track":N, "channel":N, "name":"...", "columns":[{"time":seconds, "notes":[...],
    "starts":[...], "frets":[6, lowest string first, -1 not played], "dropped":[...],
    "refretted":bool, "chord":"..." or null}]}], "movement":N}
    where movement is the total of every part. */
std::string tabJson (const std::vector<ArrangedPart>& parts, const Tuning& tuning,
                     Fingering fingering = Fingering::natural);

/** A JSON string literal: quotes, backslashes and control characters escaped, other bytes as
    they are (the names come from UTF-8 text). */
std::string jsonString (const std::string& text);

} // namespace fretlumen::tab
