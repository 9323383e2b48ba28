#include "fit/Lessons.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

namespace fretlumen::fit
{

namespace
{
// Eighth notes at 120 beats a minute, 960 ticks a quarter.
constexpr double eighth = 0.25;
constexpr double ticksPerSecond = 1920.0;

/** A lesson being written: notes with the string and fret the guitarist plays them on, and notes
    left to the fingering (no truth: their string is not the lesson). */
class Lesson
{
public:
    explicit Lesson (const std::string& name)
    {
        part.id = "lesson-" + name;
        part.song = part.id;
        part.style = lessonStyle;
        part.tuning = standard;
        part.ticksPerSecond = ticksPerSecond;
    }

    /** A note on string (0 the lowest) at fret, from start to end in eighths. */
    Lesson& note (double start, double end, int string, int fret)
    {
        const int pitch = part.tuning[(size_t)string] + fret;
        part.notes.push_back ({ start * eighth, end * eighth, pitch });
        TruthNote truth;
        truth.onset = std::llround (start * eighth * ticksPerSecond);
        truth.pitch = pitch;
        truth.string = string;
        truth.fret = fret;
        truth.bar = 1 + (int)(start / 8);
        part.truth.push_back (truth);
        return *this;
    }

    /** A chord written as tab from the lowest string, "x x 0 2 3 2", struck together. */
    Lesson& chord (double start, double end, const char* frets)
    {
        std::istringstream in (frets);
        std::string fret;
        for (int string = 0; in >> fret; ++string)
            if (fret != "x")
                note (start, end, string, std::stoi (fret));
        return *this;
    }

    /** One chord after another, an eighth each. */
    Lesson& chords (double start, std::initializer_list<const char*> shapes)
    {
        for (const char* frets : shapes)
        {
            chord (start, start + 1, frets);
            start += 1;
        }
        return *this;
    }

    /** One note after another, an eighth each, as (string, fret) pairs. */
    Lesson& line (double start, std::initializer_list<std::pair<int, int>> notes)
    {
        for (const auto& [string, fret] : notes)
        {
            note (start, start + 1, string, fret);
            start += 1;
        }
        return *this;
    }

    /** A note whose string the lesson leaves to the fingering. */
    Lesson& free (double start, double end, int pitch)
    {
        part.notes.push_back ({ start * eighth, end * eighth, pitch });
        return *this;
    }

    Part done()
    {
        std::stable_sort (part.truth.begin(), part.truth.end(),
                          [] (const TruthNote& a, const TruthNote& b)
                          { return a.onset != b.onset ? a.onset < b.onset : a.pitch < b.pitch; });
        return part;
    }

private:
    Part part;
};

constexpr int E = 0, A = 1, D = 2, G = 3, B = 4, e = 5; // the strings
} // namespace

std::vector<Part> guitarLessons()
{
    std::vector<Part> lessons;
    lessons.push_back (Lesson ("lone-d-major").chord (0, 4, "x x 0 2 3 2").done());
    lessons.push_back (Lesson ("lone-d-minor").chord (0, 4, "x x 0 2 3 1").done());
    lessons.push_back (Lesson ("lone-middle-c").note (0, 1, B, 1).done());
    lessons.push_back (Lesson ("open-chords")
                           .chords (0, { "x 3 2 0 1 0", "3 2 0 0 0 3", "x 0 2 2 1 0", "0 2 2 0 0 0", "x x 0 2 3 2" })
                           .done());

    // D minor then A7 fingerpicked, the bass held under four eighths: the first position throughout.
    lessons.push_back (Lesson ("fingerpicked-d-minor-a7")
                           .note (0, 8, D, 0)
                           .line (1, { { G, 2 }, { B, 3 }, { e, 1 }, { B, 3 } })
                           .note (8, 16, A, 0)
                           .line (9, { { G, 2 }, { B, 2 }, { e, 0 }, { B, 2 } })
                           .done());

    // E2+B3, E2+G#3, A2+E4, A2+C#4, a quarter each: the open bass and the melody in the first position.
    lessons.push_back (Lesson ("bass-and-melody")
                           .note (0, 2, E, 0)
                           .note (0, 2, B, 0)
                           .note (2, 4, E, 0)
                           .note (2, 4, G, 1)
                           .note (4, 6, A, 0)
                           .note (4, 6, e, 0)
                           .note (6, 8, A, 0)
                           .note (6, 8, B, 2)
                           .done());

    // An open A on every beat under a melody on the off-beats: the pedal stays on the open string.
    {
        Lesson pedal ("open-a-pedal");
        const int melody[]{ 64, 66, 67, 69, 71, 72, 74, 76 };
        for (int k = 0; k < 8; ++k)
        {
            pedal.note (2 * k, 2 * k + 2, A, 0);
            pedal.free (2 * k + 1, 2 * k + 2, melody[k]);
        }
        lessons.push_back (pedal.done());
    }

    lessons.push_back (Lesson ("a-minor-arpeggio")
                           .line (0, { { A, 0 }, { D, 2 }, { G, 2 }, { B, 1 }, { e, 0 }, { B, 1 }, { G, 2 }, { D, 2 } })
                           .done());
    lessons.push_back (Lesson ("open-a-under-a-rising-line")
                           .line (0, { { A, 0 }, { D, 2 }, { A, 0 }, { D, 3 }, { A, 0 }, { G, 0 }, { A, 0 }, { G, 2 } })
                           .done());

    // A minor pentatonic up and down in the fifth-position box.
    lessons.push_back (Lesson ("pentatonic-box")
                           .line (0, { { D, 7 },
                                       { G, 5 },
                                       { G, 7 },
                                       { B, 5 },
                                       { B, 8 },
                                       { e, 5 },
                                       { e, 8 },
                                       { e, 5 },
                                       { B, 8 },
                                       { B, 5 },
                                       { G, 7 },
                                       { G, 5 },
                                       { D, 7 } })
                           .done());

    // A line in the fifth position fingers its E4 there, then an open G chord.
    lessons.push_back (Lesson ("line-in-fifth-position")
                           .line (0, { { B, 8 }, { e, 5 }, { e, 7 }, { B, 5 }, { e, 8 }, { e, 7 }, { e, 5 }, { B, 8 } })
                           .done());
    lessons.push_back (Lesson ("line-then-open-g")
                           .line (0, { { B, 8 }, { e, 5 }, { e, 7 }, { e, 8 } })
                           .chord (4, 5, "3 2 0 0 0 3")
                           .done());

    // Sixteenths tapped on the top string over F# minor: the index holds the second fret, a finger
    // hammers the fifth, the picking hand taps the ninth and pulls off; then all a fret higher.
    {
        Lesson tapped ("tapped-lick");
        const int frets[]{ 2, 9, 2, 5, 2, 5, 9, 5 };
        for (int k = 0; k < 16; ++k)
            tapped.note (k * 0.5, k * 0.5 + 0.5, e, frets[k % 8] + (k < 8 ? 0 : 1));
        lessons.push_back (tapped.done());
    }

    // E5 G5 A5 Bb5 A5 G5: the movable power chord rooted on the low E string.
    lessons.push_back (
        Lesson ("power-chord-riff")
            .chords (0, { "0 2 x x x x", "3 5 x x x x", "5 7 x x x x", "6 8 x x x x", "5 7 x x x x", "3 5 x x x x" })
            .done());
    return lessons;
}

} // namespace fretlumen::fit
