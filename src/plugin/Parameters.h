#pragma once

// The plug-in's parameters: their IDs, their ranges and the layout the host sees.
// Every reader and writer names a parameter through these constants.

#include "core/Design.h"
#include "core/Instruments.h"
#include "core/MusicTheory.h"
#include "core/NoteTracker.h"
#include "core/Scales.h"
#include "core/StringChannels.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <optional>

namespace fretlumen::param
{

//==============================================================================
inline constexpr const char* left = "left";
inline constexpr const char* view = "view";
inline constexpr const char* labels = "labels";
inline constexpr const char* sustain = "sustain";
inline constexpr const char* channel = "channel";
inline constexpr const char* middleC = "middleC";
inline constexpr const char* flats = "flats";
inline constexpr const char* firstFret = "firstFret";
inline constexpr const char* zoom = "zoom";
inline constexpr const char* stringChannels = "stringChannels";
inline constexpr const char* instrument = "instrument";
inline constexpr const char* capo = "capo";

/** The strings whose open notes are parameters: as many as the instrument with the most
    has. A guitar's six come first in the host's list, the two more of an 8-string last. */
inline constexpr int tunedStrings = maxStrings;

/** "string0" (the string on the thumb's side) to "string7". */
inline juce::String stringId (int index)
{
    return "string" + juce::String (index);
}
// The neck as a learner reads it.
inline constexpr const char* markerLabels = "markerLabels";
inline constexpr const char* key = "key";
inline constexpr const char* scale = "scale";

/** A parameter that the first release did not have: a saved state that does not
    mention it gives it its default. */
inline bool addedLater (const juce::String& id)
{
    for (int i = guitarStrings; i < tunedStrings; ++i)
        if (id == stringId (i))
            return true;

    return id == stringChannels || id == instrument || id == capo || id == markerLabels || id == key || id == scale;
}

//==============================================================================
/** The range of an integer parameter, which the editor's controls read too. */
struct IntRange
{
    int min, max;
};

inline constexpr IntRange openString{ 0, highestOpenString };
inline constexpr IntRange channelNumber{ 0, numChannels }; // 0 = all channels
inline constexpr IntRange middleCOctave{ 3, 5 };
inline constexpr IntRange firstFretShown{ 1, design::lastFirstFret };
inline constexpr IntRange capoFret{ 0, maxCapo };

/** Values of the "view" and "zoom" choices. */
inline constexpr int playableShape = 0, allPositions = 1;
inline constexpr int twelveFrets = 0, twentyFourFrets = 1;

//==============================================================================
/** An integer parameter's plain value as an int. Every parameter here takes whole values
    only, so the nearest one is meant: a float a step below it must not truncate away. */
inline int whole (float plainValue)
{
    return (int)std::lround (plainValue);
}

/** A switch's plain value read as on or off. */
inline bool isOn (float plainValue)
{
    return plainValue > 0.5f;
}

/** The "String channels" choice: index 0 is "Off", index N the block from channel N,
    so the index is the string base (strings::off or a base channel). */
juce::StringArray stringChannelChoices();
/** The string channels of so many strings from a base channel, as the editor and the host
    show them: "1–6". */
juce::String stringChannelRange (int base, int count = strings::count);

/** The "Instrument" choice's texts, in the instrument table's order. */
juce::StringArray instrumentChoices();

/** Values of the "Marker labels" choice: what a marker on the neck says. */
inline constexpr int noteNameLabels = 0, intervalLabels = 1, fingerLabels = 2;

/** The "Key" choice: index 0 is "Off", index 1 + p the key on pitch class p (0 = C). */
inline constexpr int keyOff = 0;
juce::StringArray keyChoices();
/** The "Scale" choice: the scales in scaleTypes' order. */
juce::StringArray scaleChoices();

/** The scale the "Key" and "Scale" values set, or none while the key is off. */
std::optional<Scale> scaleOf (int keyValue, int scaleValue);

/** The parameters in the host's order; later additions go at the end, so that saved
    states and automation lanes keep meaning what they meant. */
juce::AudioProcessorValueTreeState::ParameterLayout layout();

} // namespace fretlumen::param
