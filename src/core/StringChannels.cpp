#include "core/StringChannels.h"

#include <cmath>
#include <cstdio>

namespace fretlumen::strings
{

namespace
{
constexpr double shownFrom = 0.1; // semitones: less reads as a string at rest
constexpr double named = 0.1;     // this close to a half, full or one and a half step it is one
} // namespace

std::string bendLabel (double semitones)
{
    const double size = std::abs (semitones);

    if (!(size >= shownFrom))
        return {};

    const std::string sign = semitones < 0 ? "-" : "";

    struct Name
    {
        double semitones;
        const char* text;
    };
    static constexpr Name names[] = { { 1.0, "\xc2\xbd" }, { 2.0, "full" }, { 3.0, "1\xc2\xbd" } };

    for (const auto& name : names)
        if (std::abs (size - name.semitones) < named)
            return sign + name.text;

    char text[32];
    std::snprintf (text, sizeof (text), "%.1f", size);
    std::string shown = text;

    if (shown.size() > 2 && shown.compare (shown.size() - 2, 2, ".0") == 0)
        shown.resize (shown.size() - 2);

    return sign + shown;
}

} // namespace fretlumen::strings
