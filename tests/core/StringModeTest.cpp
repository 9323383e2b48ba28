/*
 * Tests how MIDI channels are followed as the strings of an instrument, from raw messages to what
 * is drawn and written. The tracker tests choose a mode, play short event lists through feed and
 * then read three results: the voice of each channel, the held notes, and the held notes that
 * belong to no string. The mode has to be chosen before playing, because changing it clears what
 * was held. The remaining tests call plain functions for bend text, marker and label places on the
 * neck, and tab columns, and compare their results with worked values.
 */
#include "core/Design.h"
#include "core/NoteTracker.h"
#include "core/StringChannels.h"
#include "core/StringTab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

using fretlumen::NoteTracker;

namespace
{
// A three-byte channel message as it goes to feed; the helpers below build it from channels
// counted from 1.
struct Event
{
    std::uint8_t status, data1, data2;
};

// The channel goes into the low four bits counted from 0, so on (2, 64) gives 0x91, 64, 100. The
// velocity must not be 0, since MIDI reads a note-on with velocity 0 as a release.
Event on (int channel, int note)
{
    return { (std::uint8_t) (0x90 + channel - 1), (std::uint8_t)note, 100 };
}
Event off (int channel, int note)
{
    return { (std::uint8_t) (0x80 + channel - 1), (std::uint8_t)note, 0 };
}
Event control (int channel, int controller, int value)
{
    return { (std::uint8_t) (0xb0 + channel - 1), (std::uint8_t)controller, (std::uint8_t)value };
}
// The 14-bit value is sent as two 7-bit halves, low half first: the centre, 8192, becomes 0 and
// 64, and the top, 16383, becomes 127 and 127.
Event bend (int channel, int value)
{
    return { (std::uint8_t) (0xe0 + channel - 1), (std::uint8_t) (value & 0x7f), (std::uint8_t) (value >> 7) };
}

/** Feeds the events at times 1, 2, 3, ... */
void play (NoteTracker& t, const std::vector<Event>& events)
{
    // Starts again from 0 on each call, and the step is added before feed sees it, so the first
    // event happens at 1.
    double time = 0.0;

    for (const auto& e : events)
    {
        const std::uint8_t bytes[] = { e.status, e.data1, e.data2 };
        fretlumen::feed (t, bytes, 3, time += 1.0);
    }
}

// The notes come out in ascending order, so expected lists have to be written that way whatever
// order they were played in.
std::vector<int> held (const fretlumen::Snapshot& s)
{
    std::vector<int> notes;

    for (int n = 0; n < 128; ++n)
        if (s[(size_t)n].held)
            notes.push_back (n);

    return notes;
}

/** What each of channels 1-6 sounds, string 1 first: its held note or "-". */
std::string strings (const NoteTracker& t)
{
    std::string text;

    for (int channel = 1; channel <= 6; ++channel)
    {
        const auto& v = t.voices[(size_t)channel - 1];
        // The held flag decides, not the note, because a released voice still remembers the note
        // it played.
        text += (text.empty() ? "" : " ") + (v.held ? std::to_string (v.note) : std::string ("-"));
    }

    return text;
}
} // namespace

TEST (StringMode, channelsToStrings)
{
    using fretlumen::strings::channelOf;
    using fretlumen::strings::stringOf;
    // String indices run the other way from channels: the base channel is index 5 and the fifth
    // one above it is index 0. Channels outside those six, and every channel tried with the mode
    // off, give -1.
    EXPECT_EQ (stringOf (1, 1), 5); // string 1, the highest, on the base channel
    EXPECT_EQ (stringOf (1, 6), 0);
    EXPECT_EQ (stringOf (1, 7), -1);
    EXPECT_EQ (stringOf (11, 16), 0);
    EXPECT_EQ (stringOf (11, 10), -1);
    EXPECT_EQ (stringOf (fretlumen::strings::off, 1), -1);
    EXPECT_EQ (channelOf (3, 5), 3);
    // The inverse mapping, base + 5 - index: 3 + 5 - 0 is channel 8.
    EXPECT_EQ (channelOf (3, 0), 8);
}

TEST (StringMode, eventsOnStringChannels)
{
    struct Case
    {
        const char* name;
        int channelFilter;
        bool followSustain;
        std::vector<Event> events;
        std::string strings;       // channels 1-6, string 1 first
        std::vector<int> notes;    // every held note
        std::vector<int> keyboard; // the held notes of no string channel
    };

    // C major as x 3 5 5 5 3 on channels 1-6: string 1 (channel 1) G4 ... string 5 C3.
    const std::vector<Event> barre = { on (2, 64), on (3, 60), on (4, 55), on (5, 48), on (1, 67) };

    // A string channel holds one note, so a new note replaces the old one, and a release counts
    // when it names the current note. Other channels are keyboard input and may hold several. With
    // sustain followed, controller 64 keeps a released string sounding until a new note takes it
    // over. The filter row passes channels 1 to 6 whatever the filter says; of the rest, channel 9
    // matches and channel 8 is dropped.
    const Case cases[] = {
        { "a chord on the string channels", 0, false, barre, "67 64 60 55 48 -", { 48, 55, 60, 64, 67 }, {} },
        { "a note far up its string is still a note", 0, false, { on (1, 100) }, "100 - - - - -", { 100 }, {} },
        { "a seventh channel is keyboard input",
          0,
          false,
          { on (1, 67), on (7, 60), on (7, 64) },
          "67 - - - - -",
          { 60, 64, 67 },
          { 60, 64 } },
        { "the same pitch on a string and a keyboard",
          0,
          false,
          { on (2, 64), on (9, 64) },
          "- 64 - - - -",
          { 64 },
          { 64 } },
        { "a re-struck string sounds its new note only",
          0,
          false,
          { on (1, 67), on (1, 69) },
          "69 - - - - -",
          { 69 },
          {} },
        { "the old note's late release changes nothing",
          0,
          false,
          { on (1, 67), on (1, 69), off (1, 67) },
          "69 - - - - -",
          { 69 },
          {} },
        { "the same note struck twice goes with one release",
          0,
          false,
          { on (1, 67), on (1, 67), off (1, 67) },
          "- - - - - -",
          {},
          {} },
        { "sustain keeps a released string",
          0,
          true,
          { control (2, 64, 127), on (2, 64), off (2, 64) },
          "- 64 - - - -",
          { 64 },
          {} },
        { "a new note on a sustained string ends the kept one",
          0,
          true,
          { control (2, 64, 127), on (2, 64), off (2, 64), on (2, 65) },
          "- 65 - - - -",
          { 65 },
          {} },
        { "All Notes Off releases one string",
          0,
          false,
          { on (1, 67), on (2, 64), control (1, 123, 0) },
          "- 64 - - - -",
          { 64 },
          {} },
        { "the channel filter passes the string channels",
          9,
          false,
          { on (1, 67), on (6, 40), on (8, 50), on (9, 52) },
          "67 - - - - 40",
          { 40, 52, 67 },
          { 52 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh tracker for each row, so that no held note, pedal or bend carries over.
        NoteTracker t;
        t.channelFilter = c.channelFilter;
        t.followSustain = c.followSustain;
        t.followStrings (1);
        play (t, c.events);

        EXPECT_EQ (strings (t), c.strings);
        EXPECT_EQ (held (t.visuals), c.notes);
        EXPECT_EQ (held (t.keyboard), c.keyboard);
    }
}

TEST (StringMode, releasedStringFadesFromItsReleaseAndAChangeOfModeForgetsEverything)
{
    NoteTracker t;
    t.followStrings (1);
    play (t, { on (3, 60), off (3, 60) });
    // The release is the second event, at time 2. The note number stays behind with held false,
    // which gives a fading marker its place and its starting time.
    EXPECT_EQ (t.voices[2].note, 60);
    EXPECT_FALSE (t.voices[2].held);
    EXPECT_EQ (t.voices[2].releasedAt, 2.0);

    // Moving the base channel changes which string a channel means, so the voices and the fading
    // notes of the old mapping are dropped.
    t.followStrings (2);
    EXPECT_EQ (t.voices[2].note, -1);
    EXPECT_EQ (t.visuals[60], fretlumen::NoteVisual{});
}

TEST (StringMode, offKeepsEveryChannelAKeyboardAndThePressesCounted)
{
    NoteTracker t;
    t.followStrings (fretlumen::strings::off);
    t.channelFilter = 2;
    play (t, { on (1, 67), on (2, 64), on (2, 64), off (2, 64) });
    // Channel 1 fails the filter. Note 64 was pressed twice and released once, so one press is
    // left and it is still held; on a string channel the same events would end it.
    EXPECT_EQ (held (t.visuals), std::vector<int>{ 64 });
    // With no string channels, every held note counts as keyboard input, so the two pictures
    // agree.
    EXPECT_EQ (t.keyboard, t.visuals);
}

TEST (StringMode, pitchBendMovesByTheChannelsRange)
{
    struct Case
    {
        const char* name;
        std::vector<Event> events;
        double semitones;
    };
    // Controllers 101 and 100 select registered parameter 0, the pitch bend range, and controller
    // 6 then sets its semitones. The selection stays in force, which lets later cents and
    // increments reach the same range.
    const auto range = [] (int semitones) {
        return std::vector<Event>{ control (1, 101, 0), control (1, 100, 0), control (1, 6, semitones) };
    };
    // Takes the first list by value, so that it can append to it and hand it back.
    const auto with = [] (std::vector<Event> a, const std::vector<Event>& b)
    {
        a.insert (a.end(), b.begin(), b.end());
        return a;
    };

    // Upward bends divide by 8191 and downward ones by 8192, so both ends reach the full range:
    // 16383 - 8192 = 8191 gives +2, and 0 - 8192 gives -2. Cents add hundredths of a semitone, so
    // two increments on a range of 2 make 2.02. A range set after the bend rescales the bend
    // already in place. Once another parameter is selected, data entry and increments leave the
    // range alone.
    const Case cases[] = {
        { "at rest", { bend (1, 8192) }, 0.0 },
        { "the top of the default range", { bend (1, 16383) }, 2.0 },
        { "the bottom of the default range", { bend (1, 0) }, -2.0 },
        { "half way up the default range", { bend (1, 8192 + 4096) }, 2.0 * 4096 / 8191 },
        { "the top of a range of 12", with (range (12), { bend (1, 16383) }), 12.0 },
        { "a range set after the bend", with ({ bend (1, 16383) }, range (12)), 12.0 },
        { "cents from the data entry LSB", with (range (1), { control (1, 38, 50), bend (1, 16383) }), 1.5 },
        { "another registered parameter leaves the range",
          { control (1, 101, 0), control (1, 100, 1), control (1, 6, 12), bend (1, 16383) },
          2.0 },
        { "a non-registered one as well",
          with (range (0), { control (1, 99, 0), control (1, 98, 0), control (1, 6, 12), bend (1, 16383) }), 0.0 },
        { "the range is per channel", with (range (12), { bend (2, 16383) }), 0.0 },
        { "reset all controllers centres the bend", { bend (1, 16383), control (1, 121, 0) }, 0.0 },
        { "data increment steps the range by a cent",
          with (range (2), { control (1, 96, 0), control (1, 96, 127), bend (1, 16383) }), 2.02 },
        { "data decrement carries into the semitones", with (range (2), { control (1, 97, 0), bend (1, 16383) }),
          1.99 },
        { "a decrement stops at no range", with (range (0), { control (1, 97, 0), bend (1, 16383) }), 0.0 },
        { "an increment stops at the top of both bytes",
          with (range (127), { control (1, 38, 99), control (1, 96, 0), bend (1, 16383) }), 127.99 },
        { "increments for another parameter leave the range",
          { control (1, 101, 0), control (1, 100, 1), control (1, 96, 0), bend (1, 16383) },
          2.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        NoteTracker t;
        t.followStrings (1);
        play (t, c.events);
        // Reads channel 1, which is why a bend sent on channel 2 must leave 0 here.
        EXPECT_NEAR (t.voices[0].bend, c.semitones, 1e-9);
    }
}

TEST (StringMode, rangeAndBendOutliveAClearButNotASystemReset)
{
    NoteTracker t;
    play (t, { control (1, 101, 0), control (1, 100, 0), control (1, 6, 12), bend (1, 16383) });
    t.reset();
    // A full bend at a range of 12 still reads 12 after reset, so clearing the picture loses
    // neither of the two.
    EXPECT_DOUBLE_EQ (t.voices[0].bend, 12.0);

    const std::uint8_t systemReset = 0xff;
    fretlumen::feed (t, &systemReset, 1, 5.0);
    EXPECT_DOUBLE_EQ (t.voices[0].bend, 0.0);
    // Bending again shows that the range itself went back to the default 2; the 0 above proves no
    // more than a centred bend.
    play (t, { bend (1, 16383) });
    EXPECT_DOUBLE_EQ (t.voices[0].bend, 2.0);
}

TEST (StringMode, bendLabelsAreFretsAsTabWritesThemToTheNearestQuarterTone)
{
    // The minus sign and the one-half sign as UTF-8 bytes, independent of the encoding this source
    // is read in.
    const std::string minus = "\xe2\x88\x92", half = "\xc2\xbd";
    struct Case
    {
        double semitones;
        std::string label;
    };
    // Values round to the nearest half semitone: 0.2 becomes 0 and gives no label, 0.3 becomes a
    // half written without a leading 0, and -56.4 becomes -56.5.
    const Case cases[] = {
        { 0.0, "" },
        { 0.2, "" },
        { 0.3, "+" + half },
        { 1.0, "+1" },
        { 0.97, "+1" },
        { 2.0, "+2" },
        { 1.5, "+1" + half },
        { -2.0, minus + "2" },
        { -19.8, minus + "20" },
        { -56.4, minus + "56" + half },
    };

    for (const auto& c : cases)
        EXPECT_EQ (fretlumen::strings::bendLabel (c.semitones), c.label) << c.semitones;
}

TEST (StringMode, aBendIsWrittenOnItsFretAsTabWritesIt)
{
    using fretlumen::strings::BendPoint;
    struct Case
    {
        const char* name;
        std::vector<double> curve; // semitones, a point a beat apart from the onset
        const char* text;
    };
    // The text names the fret whose pitch is reached, so 2 semitones on fret 7 read 9. A b stands
    // before a rise, an r before a fall, and pb before a note struck already bent. Steps within
    // one rise are not written: 0.7 and 1.4 on the way to 2 still give 7b9. A wobble of up to a
    // quarter semitone round a turn, such as 1.75 beside 2, adds nothing.
    const Case cases[] = {
        { "no bend", {}, "7" },
        { "a whole tone, in steps", { 0.0, 0.7, 1.4, 2.0 }, "7b9" },
        { "bent and released", { 0.0, 1.0, 2.0, 2.0, 1.0, 0.0 }, "7b9r7" },
        { "a semitone", { 0.0, 1.0 }, "7b8" },
        { "a quarter tone", { 0.0, 0.5 }, "7b7\xc2\xbd" },
        { "a bend and a half", { 0.0, 3.0 }, "7b10" },
        { "three quarter tones, released half way", { 0.0, 1.5, 0.5 }, "7b8\xc2\xbdr7\xc2\xbd" },
        { "struck bent and released", { 2.0, 0.0 }, "7pb9r7" },
        { "struck bent and held", { 2.0, 2.0 }, "7pb9" },
        { "bent twice", { 0.0, 2.0, 0.0, 2.0, 0.0 }, "7b9r7b9r7" },
        { "below the fret, a whammy bar", { 0.0, -1.0, 0.0 }, "7r6b7" },
        { "a tremor at a step is no new bend", { 0.0, 2.0, 1.8, 2.1, 1.75, 2.0 }, "7b9" },
        { "a tremor round the fret is no bend", { 0.0, 0.2, -0.2, 0.1 }, "7" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<BendPoint> curve;
        for (size_t i = 0; i < c.curve.size(); ++i)
            curve.push_back ({ (double)i, c.curve[i] });
        // Two steps: bendTurns reduces the curve to its turning points, and bentFret writes those
        // from the fret struck.
        EXPECT_EQ (fretlumen::strings::bentFret (7, fretlumen::strings::bendTurns (curve)), c.text);
    }
}

TEST (StringMode, aBentMarkerStaysOnTheNeckAndItsLabelInsideTheBoard)
{
    namespace design = fretlumen::design;
    // The arguments are the 24-fret choice, the first fret shown and left-handedness, so this view
    // runs from fret 1 to fret 12.
    const auto view = design::NeckView::of (false, 1, false);
    const auto fromFive = design::NeckView::of (false, 5, false);
    struct Case
    {
        const char* name;
        design::NeckView view;
        int fret;
        double semitones;
        float x;
        bool held;
    };
    // A place that cannot be shown is held at the nearest one that can, and held reports it. From
    // fret 5, 7 - 4 = 3 is hidden and stops at 5, while 7 - 9 = -2 falls below the open string and
    // goes to the nut. An open string bent up to a hidden fret 2 stays at the nut. A note whose
    // own fret is hidden gets no place at all.
    const Case cases[] = {
        { "a bend within the view", view, 7, 2.0, view.fretX (9), false },
        { "past the nut", view, 7, -19.8, view.fretX (0), true },
        { "an open string bent down", view, 0, -2.0, view.fretX (0), true },
        { "past the last fret", view, 7, 24.0, view.fretX (12), true },
        { "below a view from fret 5", fromFive, 7, -4.0, fromFive.fretX (5), true },
        { "below the open string in a view from fret 5", fromFive, 7, -9.0, fromFive.fretX (0), true },
        { "an open string bent into the frets a view from 5 hides", fromFive, 0, 2.0, fromFive.fretX (0), true },
        { "a fret the view hides stays hidden", fromFive, 2, 0.0, design::offView, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto place = design::bentPlace (c.view, c.fret, c.semitones);
        EXPECT_FLOAT_EQ (place.x, c.x);
        EXPECT_EQ (place.held, c.held);
    }

    // The label reads from the marker's right where it fits, else from its left, else from the
    // nut: inside the board and off the marker on every string, the nut and the last fret too.
    const auto inside = [] (const design::Rect& box)
    {
        const auto& b = design::board;
        return box.x >= b.x && box.right() <= b.right() && box.y >= b.y && box.bottom() <= b.bottom();
    };
    const auto clearOf = [] (const design::Rect& box, float x, float y, float r)
    {
        // The distance from the marker's centre to the nearest point of the box, one axis at a
        // time, and 0 where the centre lies within the box on that axis.
        const float dx = std::max ({ box.x - x, 0.0f, x - box.right() });
        const float dy = std::max ({ box.y - y, 0.0f, y - box.bottom() });
        // Comparing squares avoids a root, and a box that just touches the circle counts as clear.
        return dx * dx + dy * dy >= r * r;
    };
    for (const bool twentyFour : { false, true })
        for (const bool left : { false, true })
            for (const int strings : { 4, 6, 8 })
                for (int s = 0; s < strings; ++s)
                {
                    const auto v = design::NeckView::of (twentyFour, 1, left);
                    // Runs from the nut, fret 0, to the last fret shown: first 1 and span 12 end
                    // at 12. Both ends matter, since the label has the least room there.
                    for (int fret = 0; fret <= v.first + v.span - 1; ++fret)
                    {
                        const float x = v.fretX (fret), y = design::stringY (s, strings);
                        const auto label = design::bendLabelPlace (v, x, y);
                        EXPECT_TRUE (inside (label.box) && clearOf (label.box, x, y, v.markerRadius()))
                            << "fret " << fret << " of string " << s << " of " << strings << ", " << v.span << " frets"
                            << (left ? ", left-handed" : "");
                    }
                }
    const float y = design::stringY (3);
    const auto middle = design::bendLabelPlace (view, view.fretX (7), y);
    // The left edge sits 4 units inside the marker's right edge, so the box also needs a vertical
    // offset to clear the circle.
    EXPECT_FLOAT_EQ (middle.box.x, view.fretX (7) + view.markerRadius() - 4.0f) << "where it always was";
    EXPECT_FALSE (middle.fromRight);
    // At the last fret the label no longer fits on the right and is laid out from its right end
    // instead.
    EXPECT_TRUE (design::bendLabelPlace (view, view.fretX (12), y).fromRight);
}

TEST (StringMode, markersOnOneSpotAreDrawnOnceTheBrightestOrTheLaterOfEquals)
{
    using fretlumen::design::MarkerSpot;
    const std::vector<MarkerSpot> spots = {
        { 3, 100.0f, 1.0f }, { 3, 100.2f, 1.0f }, // one spot: the later is drawn
        { 2, 100.0f, 1.0f },                      // another string
        { 3, 300.0f, 1.0f }, { 3, 300.0f, 0.4f }, // a fading one under a held one
        { 3, 320.0f, 0.5f },                      // beside it, not on it
    };
    // The result lists indices into spots. Of 0 and 1, equally bright and 0.2 apart, the later
    // stays; of 3 and 4 the brighter stays, although 4 comes later. Spot 5 is 20 away and survives
    // despite being dim.
    EXPECT_EQ (fretlumen::design::drawnOnce (spots), (std::vector<size_t>{ 1, 2, 3, 5 }));
}

TEST (StringTab, notesStayOnTheirStringsAndAStringSoundsOneNoteAtATime)
{
    using fretlumen::StringNote;
    // A slide on the B string (index 4) from fret 5 to 7 while the open high E rings,
    // then the B string struck twice within one strum's window.
    const std::vector<StringNote> played = {
        { 0.0, 2.0, 64, 5 }, { 0.0, 1.0, 64, 4 }, { 0.5, 1.0, 66, 4 }, { 1.5, 1.6, 62, 4 }, { 1.52, 1.6, 62, 4 },
    };
    const auto tab = fretlumen::placeOnStrings (played, fretlumen::standard);

    // Five notes make four columns because the two starting at 0.0 share one. The test has to stop
    // here on another size, since the next lines index four columns.
    ASSERT_EQ (tab.columns.size(), 4u);
    const auto& [first, slide, struck, again] =
        std::tie (tab.columns[0], tab.columns[1], tab.columns[2], tab.columns[3]);
    EXPECT_EQ (first.shape.tab(), "x  x  x  x  5  0");
    EXPECT_EQ (first.notes, (std::vector<int>{ 64 }));
    // Both strings sound pitch 64, fret 5 on the B string and the open high E. So notes lists the
    // pitch once, while starts lists each note struck.
    EXPECT_EQ (first.starts, (std::vector<int>{ 64, 64 }));
    EXPECT_EQ (slide.shape.tab(), "x  x  x  x  7  0");
    // Fret 7 has replaced fret 5 on the B string, and the high E contributes its 64 although it
    // was struck earlier and is just ringing on.
    EXPECT_EQ (slide.notes, (std::vector<int>{ 64, 66 }));
    EXPECT_EQ (struck.shape.tab(), "x  x  x  x  3  0");
    // Struck 0.02 after the one before, but a string cannot sound two notes at once, so it gets a
    // column of its own.
    EXPECT_EQ (again.time, 1.52);
    // The B string goes 5, 7, 3, 3, which moves 2, 4 and 0; the ringing open E adds nothing.
    EXPECT_EQ (tab.movement, 2 + 4 + 0);
}
