/*
 * Builds the parameter layout for the host and the texts of its choices, and turns the key and
 * scale values back into a Scale. A choice's value is the index of its text, so the order of each
 * list has to match the constants, enums and tables that readers compare it with. layout() calls
 * the list functions here, and scaleOf undoes the numbering that keyChoices and scaleChoices set
 * up.
 */
#include "plugin/Parameters.h"

#include "core/MusicTheory.h"
#include "core/StringChannels.h"

namespace fretlumen::param
{

juce::StringArray stringChannelChoices()
{
    juce::StringArray choices{ "Off" };

    // Bases are added in rising order without gaps after "Off", which keeps a choice's index equal
    // to its base channel.
    for (int base = strings::firstBase; base <= strings::lastBase; ++base)
        choices.add ("Channels " + stringChannelRange (base));

    return choices;
}

juce::String stringChannelRange (int base, int count)
{
    // The last channel is included, hence the - 1: base 1 with 6 strings ends at channel 6. The
    // dash is not ASCII, so it has to go through fromUTF8.
    return juce::String (base) + juce::String::fromUTF8 ("\xe2\x80\x93") + juce::String (base + count - 1);
}

juce::StringArray instrumentChoices()
{
    juce::StringArray choices;

    // Keeps the order of instrumentAt, because the value is an index; layout() also casts an
    // Instrument to get the default.
    for (int i = 0; i < numInstruments; ++i)
        choices.add (instrumentInfo (instrumentAt (i)).name);

    return choices;
}

juce::StringArray keyChoices()
{
    // Either name of a black key: the scale chosen with it decides how it is spelt.
    juce::StringArray choices{ "Off" };
    // Twelve entries rising by semitones from C, so that index 1 + p is pitch class p; scaleOf
    // relies on this.
    choices.addArray ({ "C", "C#/Db", "D", "D#/Eb", "E", "F", "F#/Gb", "G", "G#/Ab", "A", "A#/Bb", "B" });
    return choices;
}

juce::StringArray scaleChoices()
{
    juce::StringArray choices;

    for (const auto type : scaleTypes)
    {
        // Only the first letter is raised for display; scaleName's text is otherwise kept.
        const juce::String name (scaleName (type));
        choices.add (name.substring (0, 1).toUpperCase() + name.substring (1));
    }

    return choices;
}

// Key value 10 is "A", pitch class 9. A key value outside 1 to 12 gives no scale, whereas a scale
// value out of range is moved to the nearest valid index.
std::optional<Scale> scaleOf (int keyValue, int scaleValue)
{
    if (keyValue <= keyOff || keyValue > semitonesPerOctave)
        return std::nullopt;

    return Scale{ keyValue - 1, scaleTypes[(size_t)juce::jlimit (0, numScaleTypes - 1, scaleValue)] };
}

juce::AudioProcessorValueTreeState::ParameterLayout layout()
{
    static constexpr int versionHint = 1;

    using Bool = juce::AudioParameterBool;
    using Int = juce::AudioParameterInt;
    using Choice = juce::AudioParameterChoice;
    const auto id = [] (const juce::String& name) { return juce::ParameterID{ name, versionHint }; };
    // Both ends of the range are values the parameter can take.
    const auto integer = [&id] (const juce::String& name, const juce::String& shownName, IntRange range, int defaultValue)
    { return std::make_unique<Int> (id (name), shownName, range.min, range.max, defaultValue); };

    juce::AudioProcessorValueTreeState::ParameterLayout params;

    // Guitarists number strings from the top, so the lowest string (index 0) is "String 6".
    for (int i = 0; i < guitarStrings; ++i)
        params.add (integer (stringId (i), "String " + juce::String (guitarStrings - i) + " tuning", openString,
                             fretlumen::standard[(size_t)i]));

    // The texts of "View" and "Visible frets" stand in the order of playableShape, allPositions
    // and twelveFrets, twentyFourFrets, whose values are their indexes.
    params.add (std::make_unique<Bool> (id (left), "Left-handed", false),
                std::make_unique<Choice> (id (view), "View", juce::StringArray{ "Playable Shape", "All Positions" },
                                          playableShape),
                std::make_unique<Bool> (id (labels), "Note labels", true),
                std::make_unique<Bool> (id (sustain), "Follow sustain", false),
                integer (channel, "MIDI channel (0 = all)", channelNumber, 0),
                integer (middleC, "Middle C octave", middleCOctave, 4),
                std::make_unique<Bool> (id (flats), "Flat note names", false),
                integer (firstFret, "First displayed fret", firstFretShown, 1),
                std::make_unique<Choice> (id (zoom), "Visible frets", juce::StringArray{ "12 frets", "24 frets" },
                                          twelveFrets));
    // strings::off serves as the default index, so it has to be that of the "Off" entry.
    params.add (
        std::make_unique<Choice> (id (stringChannels), "String channels", stringChannelChoices(), strings::off));
    params.add (std::make_unique<Choice> (id (instrument), "Instrument", instrumentChoices(), (int)Instrument::guitar),
                integer (capo, "Capo", capoFret, 0));

    // The strings past a guitar's six, which only the 7- and 8-string guitars have, counted
    // from the thumb's side as the parameter's index is; they start as an 8-string's.
    const auto& eight = instrumentInfo (Instrument::guitar8).standardTuning();

    // The numbering runs the other way from the guitar's six: index 0 is shown as "String 6", but
    // index 6 as "Open string 7". The 8-string's tuning is read at the same index, so it must hold
    // at least tunedStrings notes.
    for (int i = guitarStrings; i < tunedStrings; ++i)
        params.add (integer (stringId (i), "Open string " + juce::String (i + 1) + " from the low side", openString,
                             eight[(size_t)i]));

    // The label texts follow noteNameLabels, intervalLabels and fingerLabels. "Scale" starts at
    // the first of scaleTypes, which has no effect through scaleOf while "Key" is off.
    params.add (std::make_unique<Choice> (id (markerLabels), "Marker labels",
                                          juce::StringArray{ "Note names", "Intervals", "Fingers" }, noteNameLabels),
                std::make_unique<Choice> (id (key), "Key", keyChoices(), keyOff),
                std::make_unique<Choice> (id (scale), "Scale", scaleChoices(), 0));
    return params;
}

} // namespace fretlumen::param
