/*
 * Holds the constant table of instruments and answers lookups into it by parameter index,
 * command-line name or open strings. Lookups for a given instrument go through instrumentInfo,
 * which uses the enum's value as the row number, so the rows must stay in the enum's order. The
 * table is constant, so references and pointers into it stay valid while the program runs.
 * playsAsBass stands apart and judges bare open strings without the table.
 */
#include "core/Instruments.h"

#include <algorithm>

namespace fretlumen
{

namespace
{
// Open strings from the thumb's side, as MIDI notes (E2 = 40).
const std::array<InstrumentInfo, numInstruments> table{ {
    { Instrument::guitar,
      "Guitar",
      "guitar",
      6,
      { { { "Standard EADGBE", "standard", standard }, { "Drop D", "dropD", dropD }, { "DADGAD", "dadgad", dadgad } } },
      3 },
    { Instrument::guitar7,
      "7-string guitar",
      "guitar7",
      7,
      { { { "Standard BEADGBE", "standard", { 35, 40, 45, 50, 55, 59, 64 } },
          { "Drop A", "dropA", { 33, 40, 45, 50, 55, 59, 64 } } } },
      2 },
    { Instrument::guitar8,
      "8-string guitar",
      "guitar8",
      8,
      { { { "Standard F#BEADGBE", "standard", { 30, 35, 40, 45, 50, 55, 59, 64 } },
          { "Drop E", "dropE", { 28, 35, 40, 45, 50, 55, 59, 64 } } } },
      2 },
    { Instrument::baritone,
      "Baritone",
      "baritone",
      6,
      { { { "Standard BEADF#B", "standard", { 35, 40, 45, 50, 54, 59 } },
          { "Drop A", "dropA", { 33, 40, 45, 50, 54, 59 } } } },
      2 },
    { Instrument::bass,
      "Bass",
      "bass",
      4,
      { { { "Standard EADG", "standard", { 28, 33, 38, 43 } }, { "Drop D", "dropD", { 26, 33, 38, 43 } } } },
      2 },
    { Instrument::bass5,
      "5-string bass",
      "bass5",
      5,
      { { { "Standard BEADG", "standard", { 23, 28, 33, 38, 43 } } } },
      1 },
    // Re-entrant: the string on the thumb's side is the G above middle C, not the lowest.
    { Instrument::ukulele,
      "Ukulele",
      "ukulele",
      4,
      { { { "Standard GCEA", "standard", { 67, 60, 64, 69 } }, { "Low G", "lowG", { 55, 60, 64, 69 } } } },
      2 },
} };
} // namespace

const InstrumentInfo& instrumentInfo (Instrument instrument)
{
    // Going through instrumentAt bounds the index even for an enum value cast from a bad number.
    return table[(size_t)instrumentAt ((int)instrument)];
}

Instrument instrumentAt (int index)
{
    return index >= 0 && index < numInstruments ? (Instrument)index : Instrument::guitar;
}

std::optional<Instrument> instrumentNamed (std::string_view command)
{
    for (const auto& info : table)
        if (command == info.command)
            return info.id;
    return std::nullopt;
}

int tuningIndex (Instrument instrument, const Tuning& tuning)
{
    const auto& info = instrumentInfo (instrument);
    // Stops at numTunings, since the array's remaining entries are unfilled.
    for (int i = 0; i < info.numTunings; ++i)
        if (info.tuningList[(size_t)i].tuning == tuning)
            return i;
    return -1;
}

const NamedTuning* tuningNamed (Instrument instrument, std::string_view command)
{
    // Iterates through the entry's own begin and end, which leave out unfilled tunings, whose null
    // command must not be compared.
    for (const auto& named : instrumentInfo (instrument))
        if (command == named.command)
            return &named;
    return nullptr;
}

bool playsAsBass (const Tuning& openStrings)
{
    constexpr int lowestGuitarTop = 55; // G3
    // The size test comes first because an empty tuning has no maximum to dereference. The maximum
    // is searched for, as a re-entrant tuning need not end on its highest string. A bass topped by
    // 43 with a capo at 11 gives 54 and still counts.
    return openStrings.size() > 0 && *std::max_element (openStrings.begin(), openStrings.end()) < lowestGuitarTop;
}

} // namespace fretlumen
