#pragma once

// The fretted instruments FRETLUMEN knows, each with its strings and common tunings, and
// the capo. Plain C++17, no JUCE; everything here is constant data, safe on any thread.

#include "core/MusicTheory.h"

#include <array>
#include <optional>
#include <string_view>

namespace fretlumen
{

/** In the order of the "Instrument" parameter's choices: guitar is index 0, the default. */
enum class Instrument
{
    guitar,
    guitar7,
    guitar8,
    baritone,
    bass,
    bass5,
    ukulele
};

inline constexpr int numInstruments = (int)Instrument::ukulele + 1;

/** A tuning an instrument's menu offers: its menu name, its command-line name and the
    open strings from the thumb's side. */
struct NamedTuning
{
    const char* name;    // "Drop D"
    const char* command; // "dropD"
    Tuning tuning;
};

/** The most tunings an instrument offers before "Custom tuning". */
inline constexpr int maxTunings = 3;

struct InstrumentInfo
{
    Instrument id;
    const char* name;    // "7-string guitar", as the instrument menu shows it
    const char* command; // "guitar7", as the tab program's --instrument takes it
    int strings;         // minStrings ... maxStrings
    std::array<NamedTuning, maxTunings> tuningList;
    int numTunings; // the first numTunings entries of tuningList; index 0 is the standard one

    const NamedTuning* begin() const { return tuningList.data(); }
    const NamedTuning* end() const { return tuningList.data() + numTunings; }
    const Tuning& standardTuning() const { return tuningList[0].tuning; }
};

/** The instrument's table entry. */
const InstrumentInfo& instrumentInfo (Instrument instrument);

/** The instrument at a parameter index; out of range gives the guitar, so an unknown saved
    value loads as the default. */
Instrument instrumentAt (int index);

/** The instrument whose command-line name is given ("bass5"), if any. */
std::optional<Instrument> instrumentNamed (std::string_view command);

/** The index in the instrument's tunings of the one equal to the tuning, or -1 (custom). */
int tuningIndex (Instrument instrument, const Tuning& tuning);

/** The instrument's tuning of that command-line name ("dropD"), or null. */
const NamedTuning* tuningNamed (Instrument instrument, std::string_view command);

/** Whether open strings tuned so are played as a bass is: one note at a time, in position. Told
    by the range, since the tab program and the string channels may know only the tuning: a
    bass's highest string (G2 on four or five strings, C3 on six, even capoed, up to the eleventh
    fret on four or five strings) lies under G3, and a guitar's (E4, B3 on a baritone, A#3 tuned down a tritone)
    above it; the number of strings does not tell, since an 8-string guitar reaches down to E1. */
bool playsAsBass (const Tuning& openStrings);

//==============================================================================
/** A capo clamps every string at a fret from 0 (none) to maxCapo. */
inline constexpr int maxCapo = 12;

constexpr bool isCapo (int capo)
{
    return capo >= 0 && capo <= maxCapo;
}

/** The highest fret counted from the capo that the neck still has. */
constexpr int highestFretAbove (int capo)
{
    return highestFret - capo;
}

/** The fret, counted from the capo, is one the neck has: from the capo's own (0) up. */
constexpr bool isFretAbove (int capo, int fret)
{
    return fret >= 0 && fret <= highestFretAbove (capo);
}

/** The open strings as they sound with the capo on: everything that places notes works on
    this tuning, so that its frets are counted from the capo as tab writes them (capo 2, a D
    shape is x x 0 2 3 2), and no voicing reaches below the capo. */
constexpr Tuning capoed (const Tuning& open, int capo)
{
    Tuning sounding = open;
    for (int& note : sounding)
        note += capo;
    return sounding;
}

} // namespace fretlumen
