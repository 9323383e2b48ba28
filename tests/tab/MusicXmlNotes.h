#pragma once

// What a MusicXML score says was played, read the same way from our documents
// and from what other programs make of them: every sounding note with its part,
// onset, length, pitch, string and fret (tied notes joined into one), the tempo
// map and the time signatures. Times are exact fractions of a quarter note.

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace fretlumen::tab::test
{

/** An exact number of quarter notes. */
struct Quarters
{
    std::int64_t num = 0;
    // Stays positive, and the fraction stays in lowest terms, as long as values are made through
    // of() with a positive denominator. Equality compares the two fields directly and depends on
    // this.
    std::int64_t den = 1;

    static Quarters of (std::int64_t num, std::int64_t den)
    {
        // std::gcd is never negative, so the sign stays in the numerator: 240/480 becomes 1/2,
        // -240/480 becomes -1/2 and 0/480 becomes 0/1.
        const std::int64_t g = std::gcd (num, den);
        return g == 0 ? Quarters{} : Quarters{ num / g, den / g };
    }

    Quarters operator+ (const Quarters& other) const
    {
        // For 1/3 + 1/6 the common denominator is 6, the sum 2 + 1 = 3, and of() reduces 3/6 to
        // 1/2.
        const std::int64_t l = std::lcm (den, other.den);
        return of (num * (l / den) + other.num * (l / other.den), l);
    }

    Quarters operator- (const Quarters& other) const { return *this + Quarters{ -other.num, other.den }; }

    bool operator== (const Quarters& other) const { return num == other.num && den == other.den; }
    // Cross-multiplies in 128 bits, as the product of two 64-bit values may not fit in 64. The
    // comparison holds for positive denominators only.
    bool operator<(const Quarters& other) const { return (__int128)num * other.den < (__int128)other.num * den; }

    std::string text() const
    {
        return den == 1 ? std::to_string (num) : std::to_string (num) + "/" + std::to_string (den);
    }
};

struct SoundingNote
{
    int part = 0;
    Quarters onset, length;
    int pitch = 0;
    int string = 0; // MusicXML's: 1 is the highest string
    int fret = 0;
    std::string bend{}; // the bend's levels in quarter tones, from the onset: "0 4 0"; empty: none

    std::string text (bool withPlace = true, bool withBend = true) const
    {
        return "part " + std::to_string (part) + " at " + onset.text() + " for " + length.text() + ": pitch " +
               std::to_string (pitch) +
               (withPlace ? " string " + std::to_string (string) + " fret " + std::to_string (fret) : "") +
               (withBend && !bend.empty() ? " bend " + bend : "");
    }
};

struct ReadScore
{
    std::vector<SoundingNote> notes;                 // by part, onset, pitch
    std::vector<std::pair<Quarters, double>> tempos; // part 1's, by onset
    std::vector<std::string> meters;                 // part 1's, "onset beats/beat-type"
    // Empty when the document was read; otherwise the lists above are empty.
    std::string error;
};

inline int midiPitch (const juce::XmlElement& pitch)
{
    static const std::map<juce::String, int> steps{ { "C", 0 }, { "D", 2 }, { "E", 4 }, { "F", 5 },
                                                    { "G", 7 }, { "A", 9 }, { "B", 11 } };
    const auto step = steps.find (pitch.getChildElementAllSubText ("step", {}).trim());
    static constexpr int semitonesPerOctave = 12;
    // Octave 4 starts at MIDI pitch 60: C4 is 0 + (4 + 1) * 12, and B flat 3 is 11 - 1 + 48 = 58.
    // A missing or unknown step counts as C.
    return (step == steps.end() ? 0 : step->second) + pitch.getChildElementAllSubText ("alter", "0").getIntValue() +
           (pitch.getChildElementAllSubText ("octave", {}).getIntValue() + 1) * semitonesPerOctave;
}

inline bool hasTie (const juce::XmlElement& note, const char* type)
{
    // A note in the middle of a tied chain has two tie elements, a stop and a start, so looking at
    // the first alone would not do.
    for (auto* tie : note.getChildWithTagNameIterator ("tie"))
        if (tie->getStringAttribute ("type") == type)
            return true;
    return false;
}

/** Notes by part, onset and pitch; the tempo map without repeats. */
inline void normalise (ReadScore& score)
{
    // The tempo map: of several tempos at one onset the last holds, and a repeat of the tempo in
    // force changes nothing (readers write one in each voice or at each system).
    std::stable_sort (score.tempos.begin(), score.tempos.end(),
                      [] (const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<Quarters, double>> tempos;
    for (const auto& tempo : score.tempos)
    {
        // The replaced tempo goes before the comparison, so the new one is measured against the
        // tempo in force earlier. With 120 at 0, then 90 and 120 at 4, the 90 is dropped, the
        // second 120 is a repeat, and only the entry at 0 remains.
        if (!tempos.empty() && tempos.back().first == tempo.first)
            tempos.pop_back();
        if (tempos.empty() || std::abs (tempos.back().second - tempo.second) > 1.0e-9)
            tempos.push_back (tempo);
    }
    score.tempos = tempos;

    // Notes that agree in part, onset and pitch end up in no fixed order, so comparisons that
    // include length, string or fret must allow for that.
    std::sort (score.notes.begin(), score.notes.end(),
               [] (const SoundingNote& a, const SoundingNote& b)
               {
                   if (a.part != b.part)
                       return a.part < b.part;
                   if (!(a.onset == b.onset))
                       return a.onset < b.onset;
                   return a.pitch < b.pitch;
               });
}

/** A note's <bend> elements as the levels the note moves through, in quarter tones from its
    fret: from 0, or from the pre-bend; each bend moves on by its alter. */
inline std::string bendLevels (const juce::XmlElement& technical)
{
    std::vector<int> levels;
    for (auto* bend : technical.getChildWithTagNameIterator ("bend"))
    {
        const int alter = juce::roundToInt (bend->getChildElementAllSubText ("bend-alter", "0").getDoubleValue() * 2);
        if (bend->getChildByName ("pre-bend") != nullptr)
            levels.push_back (alter);
        else
        {
            if (levels.empty())
                levels.push_back (0);
            levels.push_back (levels.back() + alter);
        }
    }
    std::string text;
    for (const int level : levels)
        text += (text.empty() ? "" : " ") + std::to_string (level);
    return text;
}

/** Reads a partwise score. */
inline ReadScore readMusicXml (const juce::XmlElement* root)
{
    ReadScore score;
    if (root == nullptr || !root->hasTagName ("score-partwise"))
    {
        score.error = "not a partwise score";
        return score;
    }

    int partNumber = 0;
    for (auto* part : root->getChildWithTagNameIterator ("part"))
    {
        ++partNumber;
        std::int64_t divisions = 1;
        Quarters measureStart, at, lastOnset;
        std::vector<SoundingNote> open; // notes whose tie goes on
        std::vector<SoundingNote> done;

        for (auto* measure : part->getChildWithTagNameIterator ("measure"))
        {
            at = measureStart;
            Quarters measureEnd = measureStart;
            for (auto* element : measure->getChildIterator())
            {
                const auto duration = [&] {
                    return Quarters::of (element->getChildElementAllSubText ("duration", "0").getLargeIntValue(),
                                         divisions);
                };

                if (element->hasTagName ("attributes"))
                {
                    if (auto* d = element->getChildByName ("divisions"))
                        divisions = d->getAllSubText().getLargeIntValue();
                    if (auto* time = element->getChildByName ("time"); time != nullptr && partNumber == 1)
                        score.meters.push_back (at.text() + " " +
                                                time->getChildElementAllSubText ("beats", {}).toStdString() + "/" +
                                                time->getChildElementAllSubText ("beat-type", {}).toStdString());
                }
                else if (element->hasTagName ("backup"))
                    at = at - duration();
                else if (element->hasTagName ("forward"))
                    at = at + duration();
                else if (element->hasTagName ("direction") || element->hasTagName ("sound"))
                {
                    auto* sound = element->hasTagName ("sound") ? element : element->getChildByName ("sound");
                    if (sound != nullptr && sound->hasAttribute ("tempo") && partNumber == 1)
                        score.tempos.emplace_back (at, sound->getDoubleAttribute ("tempo"));
                }
                else if (element->hasTagName ("note") && element->getChildByName ("grace") == nullptr)
                {
                    const bool chord = element->getChildByName ("chord") != nullptr;
                    const Quarters onset = chord ? lastOnset : at;
                    const Quarters length = duration();
                    if (!chord)
                    {
                        lastOnset = at;
                        at = at + length;
                    }
                    if (measureEnd < at)
                        measureEnd = at;
                    auto* pitch = element->getChildByName ("pitch");
                    if (pitch == nullptr)
                        continue;

                    SoundingNote note{ partNumber, onset, length, midiPitch (*pitch) };
                    if (auto* notations = element->getChildByName ("notations"))
                        if (auto* technical = notations->getChildByName ("technical"))
                        {
                            note.string = technical->getChildElementAllSubText ("string", "0").getIntValue();
                            note.fret = technical->getChildElementAllSubText ("fret", "0").getIntValue();
                            note.bend = bendLevels (*technical);
                        }

                    // A tied note goes on the one of its pitch that ends where it starts.
                    const auto before = std::find_if (open.begin(), open.end(),
                                                      [&] (const SoundingNote& o)
                                                      { return o.pitch == note.pitch && o.onset + o.length == onset; });
                    if (hasTie (*element, "stop") && before != open.end())
                    {
                        note.onset = before->onset;
                        note.length = before->length + length;
                        open.erase (before);
                    }
                    (hasTie (*element, "start") ? open : done).push_back (note);
                }
                if (measureEnd < at)
                    measureEnd = at;
            }
            measureStart = measureEnd;
        }
        done.insert (done.end(), open.begin(), open.end());
        score.notes.insert (score.notes.end(), done.begin(), done.end());
    }

    normalise (score);
    return score;
}

inline ReadScore readMusicXml (const juce::File& file)
{
    // The parsed tree lives until the end of this statement. That is enough, because the score
    // holds copies and no pointers into it.
    ReadScore score = readMusicXml (juce::parseXML (file).get());
    if (!score.error.empty())
        score.error = file.getFullPathName().toStdString() + ": " + score.error;
    return score;
}

inline ReadScore readMusicXml (const std::string& text)
{
    return readMusicXml (juce::parseXML (juce::String::fromUTF8 (text.data(), (int)text.size())).get());
}

} // namespace fretlumen::tab::test
