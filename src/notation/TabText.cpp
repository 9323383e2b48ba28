#include "notation/TabText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace fretlumen::tab
{

namespace
{
// Tab characters per system after the string names; wider bars are broken between columns.
constexpr size_t systemWidth = 80;

// Up to this many empty bars in a row are drawn; longer rests are one bar with their count.
constexpr long long drawnEmptyBars = 4;
constexpr size_t emptyBarWidth = 4;

constexpr int middleCOctave = 4;

/** A stretch of tab between two breaks: the chord line and the six string lines, lowest string
    first, all of one width. */
struct Segment
{
    std::string chords;
    std::array<std::string, numStrings> strings;
    bool endsBar = false;

    size_t width() const { return strings[0].size(); }

    void padTo (size_t width)
    {
        for (auto& line : strings)
            line.resize (std::max (line.size(), width), '-');
        chords.resize (std::max (chords.size(), width), ' ');
    }
};

/** The segments of one part, bar by bar; the last segment is the one being written while a
    bar is open. */
class PartLayout final
{
public:
    std::vector<Segment> segments;

    void emptyBars (long long count)
    {
        if (count > drawnEmptyBars)
        {
            const std::string label = " " + std::to_string (count) + " bars rest";
            closedSegment (label.size() + 1).chords = label;
            return;
        }
        for (long long i = 0; i < count; ++i)
            closedSegment (emptyBarWidth);
    }

    void column (const std::array<int, numStrings>& struck, const std::string& chord)
    {
        std::array<std::string, numStrings> tokens;
        size_t width = 1;
        for (size_t s = 0; s < numStrings; ++s)
        {
            tokens[s] = struck[s] >= 0 ? std::to_string (struck[s]) : std::string();
            width = std::max (width, tokens[s].size());
        }

        // A bar too wide for one system goes on in a new segment, without a bar line between.
        const bool full = barOpen && !fits (segments.back(), width, chord);
        if (full)
            segments.back().padTo (segments.back().chords.size());
        if (!barOpen || full)
            segments.emplace_back();
        barOpen = true;

        // A chord name starts above its column; the column moves right if the name before it
        // would run into this one.
        Segment& segment = segments.back();
        if (!chord.empty() && segment.chords.size() > segment.width())
            segment.padTo (segment.chords.size());

        const size_t at = segment.width() + 1;
        if (!chord.empty())
        {
            segment.chords.resize (at, ' ');
            segment.chords += chord;
        }
        for (size_t s = 0; s < numStrings; ++s)
        {
            segment.strings[s] += "-" + tokens[s];
            segment.strings[s].resize (at + width, '-');
        }
    }

    void endBar()
    {
        if (!barOpen)
            return;
        Segment& segment = segments.back();
        segment.padTo (std::max (segment.width() + 1, segment.chords.size()));
        segment.endsBar = true;
        barOpen = false;
    }

private:
    /** Whether a column of this width and chord name still fits the segment, with room left
        for the bar line after it. */
    static bool fits (const Segment& segment, size_t width, const std::string& chord)
    {
        size_t start = segment.width();
        if (!chord.empty())
            start = std::max (start, segment.chords.size());
        const size_t tabEnd = start + 1 + width + 1;
        const size_t chordEnd = chord.empty() ? segment.chords.size() : start + 1 + chord.size();
        return std::max (tabEnd, chordEnd) + 1 <= systemWidth;
    }

    Segment& closedSegment (size_t width)
    {
        segments.emplace_back();
        segments.back().padTo (width);
        segments.back().endsBar = true;
        return segments.back();
    }

    bool barOpen = false;
};

std::string noteList (const std::vector<int>& notes, const std::vector<int>& cutShort)
{
    std::string text;
    for (const int note : notes)
    {
        if (!text.empty())
            text += ", ";
        text += noteName (note, middleCOctave, false);
        if (std::binary_search (cutShort.begin(), cutShort.end(), note))
            text += " (cut short)";
    }
    return text;
}

std::string seconds (double time)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.2f s", time);
    return text;
}

void writePart (std::string& out, const ArrangedPart& arranged, size_t index, const BarGrid& bars, const Tuning& tuning)
{
    const MidiPart& part = *arranged.part;
    out += "Part " + std::to_string (index + 1) + ": track " + std::to_string (part.track) + ", " +
           channelsText (part) + (part.name.empty() ? std::string() : ", " + part.name) + "\n";

    const BeatClock clock (part);
    PartLayout layout;
    std::vector<std::string> drops;
    long long bar = -1;
    std::string lastChord;
    const Column* previous = nullptr;

    for (const Column& column : arranged.arrangement.columns)
    {
        const long long columnBar = bars.barAt (clock.beatAt (column.time));

        // What got no string here: struck notes that were dropped, and held notes cut short.
        std::vector<int> newlyDropped, cutShort;
        for (const int note : column.dropped)
        {
            const bool struck = std::binary_search (column.starts.begin(), column.starts.end(), note);
            const bool wasDropped =
                previous != nullptr && std::binary_search (previous->dropped.begin(), previous->dropped.end(), note);
            if (struck || !wasDropped)
                newlyDropped.push_back (note);
            if (!struck && !wasDropped)
                cutShort.push_back (note);
        }
        if (!newlyDropped.empty())
            drops.push_back ("  bar " + std::to_string (columnBar + 1) + ", " + seconds (column.time) + ": " +
                             noteList (newlyDropped, cutShort));
        previous = &column;

        const auto struck = struckFrets (column, tuning);
        if (std::all_of (struck.begin(), struck.end(), [] (int fret) { return fret < 0; }))
            continue;

        if (columnBar > bar)
        {
            if (bar >= 0)
                layout.endBar();
            layout.emptyBars (columnBar - std::max (bar, -1LL) - 1);
            bar = columnBar;
        }

        const std::string chord = column.chords.empty() ? std::string() : column.chords.front();
        const bool changed = !chord.empty() && chord != lastChord;
        if (!chord.empty())
            lastChord = chord;
        layout.column (struck, changed ? chord : std::string());
    }
    if (bar >= 0)
        layout.endBar();

    const auto names = stringNames (tuning);
    size_t nameWidth = 0;
    for (const auto& name : names)
        nameWidth = std::max (nameWidth, name.size());

    // Systems: segments side by side while they fit, highest string on top.
    const auto& segments = layout.segments;
    for (size_t first = 0; first < segments.size();)
    {
        size_t last = first;
        size_t width = segments[first].width() + 1;
        while (last + 1 < segments.size() && width + segments[last + 1].width() + 1 <= systemWidth)
            width += segments[++last].width() + 1;

        std::string chordLine (nameWidth + 1, ' ');
        std::array<std::string, numStrings> lines;
        for (size_t s = 0; s < numStrings; ++s)
            lines[s] = names[s] + std::string (nameWidth - names[s].size(), ' ') + "|";
        for (size_t i = first; i <= last; ++i)
        {
            const Segment& segment = segments[i];
            chordLine += segment.chords.substr (0, segment.width()) + (segment.endsBar ? " " : "");
            for (size_t s = 0; s < numStrings; ++s)
                lines[s] += segment.strings[s] + (segment.endsBar ? "|" : "");
        }

        while (!chordLine.empty() && chordLine.back() == ' ')
            chordLine.pop_back();
        out += chordLine + "\n";
        for (size_t s = numStrings; s-- > 0;)
            out += lines[s] + "\n";
        out += "\n";
        first = last + 1;
    }

    if (drops.empty())
    {
        out += "Dropped notes: none\n";
    }
    else
    {
        out += "Dropped notes (no string):\n";
        for (const auto& line : drops)
            out += line + "\n";
    }
}
} // namespace

std::array<std::string, numStrings> stringNames (const Tuning& tuning)
{
    std::array<std::string, numStrings> names;
    for (size_t s = 0; s < numStrings; ++s)
        names[s] = pitchName (tuning[s], false);

    std::string& highest = names[numStrings - 1];
    if (highest == names[0])
        for (auto& c : highest)
            c = (char)std::tolower ((unsigned char)c);
    return names;
}

std::string tabText (const std::vector<ArrangedPart>& parts, const std::vector<Meter>& meters, const Tuning& tuning)
{
    if (parts.empty())
        return "No parts with notes.\n";

    const BarGrid bars (meters);
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        if (i > 0)
            out += "\n";
        writePart (out, parts[i], i, bars, tuning);
    }
    return out;
}

} // namespace fretlumen::tab
