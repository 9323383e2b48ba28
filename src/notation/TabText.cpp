#include "notation/TabText.h"

#include "core/StringChannels.h"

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

// Names on one line keep two spaces between them, as the names themselves hold single spaces.
constexpr size_t nameGap = 2;

// A bend's half fret ("½", two bytes of UTF-8) takes one column: the layout counts it as this
// one byte, which the written systems turn back into the half.
const std::string halfFret = strings::halfFret;
constexpr char halfColumn = '\x01';

/** A string's token laid out one byte a column. */
std::string columnText (std::string token)
{
    for (auto at = token.find (halfFret); at != std::string::npos; at = token.find (halfFret, at))
        token.replace (at, halfFret.size(), 1, halfColumn);
    return token;
}

std::string writtenText (std::string line)
{
    for (auto at = line.find (halfColumn); at != std::string::npos; at = line.find (halfColumn, at))
        line.replace (at, 1, halfFret);
    return line;
}

using Tokens = std::array<std::string, maxStrings>;

/** A stretch of tab between two breaks: two lines of chord names (a name goes on the second
    line where the first has no room for it) and a line per string, lowest string first, all
    of one width. */
struct Segment
{
    explicit Segment (size_t lines) : strings (lines) {}

    std::array<std::string, 2> names;
    std::vector<std::string> strings;
    std::string fingers; // under the tab: each column's fingers, lowest string first
    bool endsBar = false;

    size_t width() const { return strings[0].size(); }

    /** Where the names on a line end. */
    size_t namesEnd (size_t line) const
    {
        const auto last = names[line].find_last_not_of (' ');
        return last == std::string::npos ? 0 : last + 1;
    }

    size_t longestNames() const { return std::max (namesEnd (0), namesEnd (1)); }

    void padTo (size_t width)
    {
        for (auto& line : strings)
            line.resize (std::max (line.size(), width), '-');
        for (auto& line : names)
            line.resize (std::max (line.size(), width), ' ');
        fingers.resize (std::max (fingers.size(), width), ' ');
    }
};

/** Where the next column's name goes: the first line with room for it above the column, or,
    when neither has, the line that ends first, with the column moved right to `start`. */
struct NamePlace
{
    size_t line = 0;
    size_t start = 0; // where the column begins, before its leading '-'
};

NamePlace namePlace (const Segment& segment)
{
    const size_t at = segment.width() + 1;
    for (size_t line = 0; line < segment.names.size(); ++line)
        if (segment.namesEnd (line) == 0 || segment.namesEnd (line) + nameGap <= at)
            return { line, segment.width() };
    const size_t line = segment.namesEnd (1) < segment.namesEnd (0) ? 1 : 0;
    return { line, segment.namesEnd (line) + nameGap - 1 };
}

/** The segments of one part, bar by bar; the last segment is the one being written while a
    bar is open. */
class PartLayout final
{
public:
    explicit PartLayout (size_t strings) : lines (strings) {}

    std::vector<Segment> segments;

    void emptyBars (long long count)
    {
        if (count > drawnEmptyBars)
        {
            const std::string label = " " + std::to_string (count) + " bars rest";
            closedSegment (label.size() + 1).names[0] = label;
            return;
        }
        for (long long i = 0; i < count; ++i)
            closedSegment (emptyBarWidth);
    }

    /** A column of one token per string, laid out one byte a column (empty: not struck), with its
        chord name (empty for none) above and its fingers (empty for none) below, as wide as the
        widest of its tokens and fingers. */
    void column (const Tokens& tokens, const std::string& chord, const std::string& fingers)
    {
        size_t width = std::max ((size_t)1, fingers.size());
        for (size_t s = 0; s < lines; ++s)
            width = std::max (width, tokens[s].size());

        // A bar too wide for one system goes on in a new segment, without a bar line between.
        const bool full = barOpen && !fits (segments.back(), width, chord);
        if (full)
            segments.back().padTo (segments.back().longestNames());
        if (!barOpen || full)
            segments.emplace_back (lines);
        barOpen = true;

        // A chord name starts above its column; the column moves right where neither line has room.
        Segment& segment = segments.back();
        const NamePlace place = chord.empty() ? NamePlace{ 0, segment.width() } : namePlace (segment);
        segment.padTo (place.start);

        const size_t at = segment.width() + 1;
        if (!chord.empty())
        {
            segment.names[place.line].resize (at, ' ');
            segment.names[place.line] += chord;
        }
        for (size_t s = 0; s < lines; ++s)
        {
            segment.strings[s] += "-" + tokens[s];
            segment.strings[s].resize (at + width, '-');
        }
        segment.fingers.resize (at, ' ');
        segment.fingers += fingers;
        segment.fingers.resize (at + width, ' ');
    }

    void endBar()
    {
        if (!barOpen)
            return;
        Segment& segment = segments.back();
        segment.padTo (std::max (segment.width() + 1, segment.longestNames()));
        segment.endsBar = true;
        barOpen = false;
    }

private:
    /** Whether a column of this width and chord name still fits the segment, with room left
        for the bar line after it. */
    static bool fits (const Segment& segment, size_t width, const std::string& chord)
    {
        const size_t start = chord.empty() ? segment.width() : namePlace (segment).start;
        const size_t tabEnd = start + 1 + width + 1;
        const size_t namesEnd = chord.empty() ? segment.longestNames() : start + 1 + chord.size();
        return std::max (tabEnd, namesEnd) + 1 <= systemWidth;
    }

    Segment& closedSegment (size_t width)
    {
        segments.emplace_back (lines);
        segments.back().padTo (width);
        segments.back().endsBar = true;
        return segments.back();
    }

    size_t lines;
    bool barOpen = false;
};

std::string noteList (const ArrangedPart& arranged, const std::vector<int>& notes, const std::vector<int>& cutShort)
{
    std::string text;
    for (const int note : notes)
    {
        if (!text.empty())
            text += ", ";
        text += noteName (spelt (arranged, note), middleCOctave);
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

/** Notes that got no string at this column: struck notes that were dropped, and held notes cut short. */
void noteDrops (std::vector<std::string>& drops, const ArrangedPart& arranged, const Column& column,
                const Column* previous, long long bar)
{
    const auto droppedBefore = [previous] (int index)
    {
        const auto& dropped = previous->droppedIndices;
        return std::find (dropped.begin(), dropped.end(), index) != dropped.end();
    };
    std::vector<int> newlyDropped, cutShort;
    for (size_t k = 0; k < column.dropped.size(); ++k)
    {
        const int index = column.droppedIndices[k];
        const bool struck = column.strikes (index);
        const bool wasDropped = previous != nullptr && droppedBefore (index);
        if (struck || !wasDropped)
            newlyDropped.push_back (column.dropped[k]);
        if (!struck && !wasDropped)
            cutShort.push_back (column.dropped[k]);
    }
    if (!newlyDropped.empty())
        drops.push_back ("  bar " + std::to_string (bar + 1) + ", " + seconds (column.time) + ": " +
                         noteList (arranged, newlyDropped, cutShort));
}

/** The fingers of the struck strings, lowest string first: "134211" under an F barre. */
std::string fingersToken (const Shape::Frets& struck, const Fingers& fingers)
{
    std::string token;
    for (size_t s = 0; s < struck.size() && s < fingers.numbers.size(); ++s)
        if (struck[s] >= 0 && fingers.numbers[s] >= 0)
            token += std::to_string (fingers.numbers[s]);
    return token;
}

/** The part's columns laid out bar by bar, with the drops listed as they come. */
std::vector<Segment> layOut (const ArrangedPart& arranged, const BarGrid& bars, const Tuning& tuning, bool withFingers,
                             std::vector<std::string>& drops)
{
    const StruckBends bends (*arranged.part);
    const auto fingers = withFingers ? columnFingers (arranged.arrangement) : std::vector<Fingers>();
    size_t index = 0;
    PartLayout layout (tuning.size());
    long long bar = -1;
    std::string lastChord;
    const Column* previous = nullptr;

    for (const Column& column : arranged.arrangement.columns)
    {
        const size_t c = index++;
        const long long columnBar = bars.barAt (onsetBeat (column, *arranged.part));
        noteDrops (drops, arranged, column, previous, columnBar);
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

        Tokens tokens;
        for (size_t s = 0; s < struck.size(); ++s)
            if (struck[s] >= 0)
                tokens[s] = columnText (strings::bentFret (struck[s], bends.turns (column, s)));

        const std::string chord = column.chords.empty() ? std::string() : column.chords.front();
        const bool changed = !chord.empty() && chord != lastChord;
        if (!chord.empty())
            lastChord = chord;
        layout.column (tokens, changed ? chord : std::string(),
                       withFingers ? fingersToken (struck, fingers[c]) : std::string());
    }
    if (bar >= 0)
        layout.endBar();
    return layout.segments;
}

/** Systems: segments side by side while they fit, names above, highest string on top. */
void writeSystems (std::string& out, const std::vector<Segment>& segments, const Tuning& tuning, bool withFingers)
{
    const auto names = stringNames (tuning);
    size_t nameWidth = 0;
    for (const auto& name : names)
        nameWidth = std::max (nameWidth, name.size());

    for (size_t first = 0; first < segments.size();)
    {
        size_t last = first;
        size_t width = segments[first].width() + 1;
        while (last + 1 < segments.size() && width + segments[last + 1].width() + 1 <= systemWidth)
            width += segments[++last].width() + 1;

        std::array<std::string, 2> nameLines;
        nameLines.fill (std::string (nameWidth + 1, ' '));
        std::vector<std::string> lines (names.size());
        for (size_t s = 0; s < lines.size(); ++s)
            lines[s] = names[s] + std::string (nameWidth - names[s].size(), ' ') + "|";
        std::string fingerLine (nameWidth + 1, ' ');
        for (size_t i = first; i <= last; ++i)
        {
            const Segment& segment = segments[i];
            for (size_t line = 0; line < nameLines.size(); ++line)
                nameLines[line] += segment.names[line].substr (0, segment.width()) + (segment.endsBar ? " " : "");
            for (size_t s = 0; s < lines.size(); ++s)
                lines[s] += segment.strings[s] + (segment.endsBar ? "|" : "");
            std::string fingers = segment.fingers.substr (0, segment.width());
            fingers.resize (segment.width(), ' ');
            fingerLine += fingers + (segment.endsBar ? " " : "");
        }

        for (size_t line = 0; line < nameLines.size(); ++line)
        {
            auto& text = nameLines[line];
            text.erase (text.find_last_not_of (' ') + 1);
            if (line == 0 || !text.empty())
                out += text + "\n";
        }
        for (size_t s = lines.size(); s-- > 0;)
            out += writtenText (lines[s]) + "\n";
        if (withFingers)
            out += fingerLine.erase (fingerLine.find_last_not_of (' ') + 1) + "\n";
        out += "\n";
        first = last + 1;
    }
}

void writePart (std::string& out, const ArrangedPart& arranged, size_t index, const BarGrid& bars, const Tuning& tuning,
                const Tuning& sounding, bool withFingers)
{
    const MidiPart& part = *arranged.part;
    out += "Part " + std::to_string (index + 1) + ": track " + std::to_string (part.track) + ", " +
           channelsText (part) + (part.name.empty() ? std::string() : ", " + part.name) + "\n";

    std::vector<std::string> drops;
    writeSystems (out, layOut (arranged, bars, sounding, withFingers, drops), tuning, withFingers);

    if (drops.empty())
    {
        out += "Dropped notes: none\n";
        return;
    }
    out += "Dropped notes (no string):\n";
    for (const auto& line : drops)
        out += line + "\n";
}
} // namespace

std::vector<std::string> stringNames (const Tuning& tuning)
{
    std::vector<std::string> names;
    for (const int open : tuning)
        names.push_back (pitchName (open, false));
    if (names.empty())
        return names;

    std::string& last = names.back();
    for (size_t s = 0; s + 1 < names.size(); ++s)
        if (names[s] == last && tuning[s] < tuning[names.size() - 1])
        {
            for (auto& c : last)
                c = (char)std::tolower ((unsigned char)c);
            break;
        }
    return names;
}

std::string tabText (const std::vector<ArrangedPart>& parts, const Timing& timing, const Tuning& tuning,
                     const Capo& capo, bool withFingers)
{
    std::string out;
    if (capo.fret > 0 || capo.automatic)
        out += "Capo " + std::to_string (capo.fret) +
               (capo.automatic ? " (chosen for the most open-position playing)" : "") + "\n\n";
    if (parts.empty())
        return out + "No parts with notes.\n";

    const BarGrid bars (timing.meters);
    const Tuning sounding = capoed (tuning, capo.fret);
    for (size_t i = 0; i < parts.size(); ++i)
    {
        if (i > 0)
            out += "\n";
        writePart (out, parts[i], i, bars, tuning, sounding, withFingers);
    }
    return out;
}

} // namespace fretlumen::tab
