// A MIDI guitar on string channels: the editor shows each string's note where it was
// played, with its bend, beside any keyboard input. Driven as a host drives it: MIDI
// into processBlock, then a refresh pass, then a paint.

#include "EditorFixture.h"
#include "Pictures.h"

#include "core/StringChannels.h"

namespace
{
namespace design = fretlumen::design;
using A = FretlumenEditorTestAccess;

/** How many pixels of the area are within tolerance of the colour. */
int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 24)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            count += std::max ({ std::abs (c.getRed() - colour.getRed()), std::abs (c.getGreen() - colour.getGreen()),
                                 std::abs (c.getBlue() - colour.getBlue()) }) <= tolerance;
        }

    return count;
}

struct Note
{
    int channel, note;
};

/** C major as the barre x 3 5 5 5 3 on channels 1-6: string 1 (channel 1) G4 ... string 5 C3. */
const std::vector<Note> barre = { { 1, 67 }, { 2, 64 }, { 3, 60 }, { 4, 55 }, { 5, 48 } };

class StringModeTest : public EditorTest
{
protected:
    void strings (int base)
    {
        processor.set ("stringChannels", (float)base);
        tick();
    }

    void send (std::vector<juce::MidiMessage> messages)
    {
        juce::MidiBuffer midi;

        for (const auto& m : messages)
            midi.addEvent (m, 0);

        play (midi);
        tick();
    }

    void hold (const std::vector<Note>& notes)
    {
        std::vector<juce::MidiMessage> messages;

        for (const auto& n : notes)
            messages.push_back (juce::MidiMessage::noteOn (n.channel, n.note, (juce::uint8)100));

        send (messages);
    }

    const fretlumen::DisplayModel& model() { return A::model (*editor); }

    std::string playedFrets()
    {
        const auto& frets = model().playedFrets();
        return fretlumen::Shape{ frets }.tab();
    }

    juce::Image picture() { return paintInto (*editor); }

    /** The marker body's colour shows at the centre of the place. */
    bool markerAt (const juce::Image& image, float x, int string)
    {
        const auto centre =
            juce::Rectangle<int> (juce::roundToInt (x), juce::roundToInt (design::stringY (string)), 1, 1);
        return countNear (image, centre, juce::Colour (design::colour::markerBody), 12) == 1;
    }

    float fretX (int fret) { return A::neckView (*editor).fretX (fret); }
};
} // namespace

TEST_F (StringModeTest, theNeckShowsTheStringsAsPlayedAndNoSuggestion)
{
    processor.set ("labels", 0.0f); // marker centres show the body
    strings (1);
    hold (barre);

    EXPECT_EQ (playedFrets(), "x  3  5  5  5  3");
    EXPECT_EQ (model().chordName(), "C major");
    EXPECT_TRUE (model().shown().empty()) << "no suggested voicing";
    EXPECT_FALSE (model().canStep());
    EXPECT_TRUE (model().status().contains ("string channels 1"));

    const auto image = picture();
    for (const auto& [string, fret] : { std::pair{ 1, 3 }, { 2, 5 }, { 3, 5 }, { 4, 5 }, { 5, 3 } })
        EXPECT_TRUE (markerAt (image, fretX (fret), string)) << "string index " << string;

    // The open C the same notes would otherwise be shown with is not there.
    EXPECT_FALSE (markerAt (image, fretX (2), 2));
    EXPECT_FALSE (markerAt (image, fretX (0), 3));
    const juce::Rectangle<int> lowStringX (64, 457, 24, 28);
    EXPECT_GT (countNear (image, lowStringX, fretlumen::stone), 0) << "the low E string is not sounding";

    // All positions is for keyboard input: the strings stay as played, G4 not at fret 8 of B.
    processor.set ("view", 1.0f);
    tick();
    EXPECT_TRUE (model().shown().empty());
    const auto everyPosition = picture();
    EXPECT_TRUE (markerAt (everyPosition, fretX (3), 5));
    EXPECT_FALSE (markerAt (everyPosition, fretX (8), 4));
}

TEST_F (StringModeTest, eventsOnStringChannelsAsTheEditorShowsThem)
{
    struct Case
    {
        const char* name;
        int channelFilter;
        std::vector<Note> notes;
        std::string frets;     // the strings as played
        std::vector<int> held; // every note counted
        size_t keyboardPlaces; // places shown for keyboard input
    };
    const Case cases[] = {
        { "a chord on six channels",
          0,
          { { 1, 64 }, { 2, 59 }, { 3, 55 }, { 4, 50 }, { 5, 45 }, { 6, 40 } },
          "0  0  0  0  0  0",
          { 40, 45, 50, 55, 59, 64 },
          0 },
        { "a fret beyond the neck is counted and kept", 0, { { 1, 91 } }, "x  x  x  x  x  27", { 91 }, 0 },
        { "a seventh channel is keyboard input", 0, { { 1, 67 }, { 7, 60 } }, "x  x  x  x  x  3", { 60, 67 }, 1 },
        { "the channel filter hides no string",
          9,
          { { 2, 64 }, { 8, 40 }, { 9, 72 } },
          "x  x  x  x  5  x",
          { 64, 72 },
          1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        processor.set ("channel", (float)c.channelFilter);
        strings (1);
        hold (c.notes);

        EXPECT_EQ (playedFrets(), c.frets);
        EXPECT_EQ (model().heldNotes(), c.held);
        EXPECT_EQ (model().shown().size(), c.keyboardPlaces);
        EXPECT_FALSE (model().chordName().isEmpty());

        A::clearButton (*editor).triggerClick();
        deliverMessages();
        strings (0);
    }
}

TEST_F (StringModeTest, aFretBeyondTheNeckIsMarkedAtTheEndOfItsString)
{
    strings (1);
    hold ({ { 1, 91 } }); // fret 27 of the high E string
    EXPECT_EQ (model().chordName(), juce::String (fretlumen::noteName (91, 4, false)));

    const auto image = picture();
    const auto end = juce::Rectangle<float> (design::stringRight - 20, design::stringY (5) - 20, 40, 40).toNearestInt();
    EXPECT_GT (countNear (image, end, juce::Colour (design::colour::markerBody), 12), 20);
}

TEST_F (StringModeTest, theTabHistoryKeepsThePlayedFrets)
{
    strings (1);
    hold (barre);
    send ({ juce::MidiMessage::allNotesOff (1), juce::MidiMessage::allNotesOff (2), juce::MidiMessage::allNotesOff (3),
            juce::MidiMessage::allNotesOff (4), juce::MidiMessage::allNotesOff (5) });
    EXPECT_EQ (playedFrets(), "x  x  x  x  x  x");
    hold ({ { 3, 64 } }); // E4 on the G string

    const auto& history = model().history();
    ASSERT_EQ (history.size(), 2u);
    EXPECT_EQ (history[0].shape.tab(), "x  3  5  5  5  3");
    EXPECT_EQ (history[1].shape.tab(), "x  x  x  9  x  x");
}

TEST_F (StringModeTest, aBentStringMovesItsMarkerByTheBendInTheChannelsRange)
{
    processor.set ("labels", 0.0f);
    strings (1);
    hold ({ { 3, 62 } }); // D4 at fret 7 of the G string (index 3)
    EXPECT_TRUE (markerAt (picture(), fretX (7), 3));

    // The default range: the top of the wheel is a whole tone, to fret 9.
    send ({ juce::MidiMessage::pitchWheel (3, 16383) });
    auto image = picture();
    EXPECT_FALSE (markerAt (image, fretX (7), 3));
    EXPECT_TRUE (markerAt (image, fretX (9), 3));
    const auto label = juce::Rectangle<int> ((int)fretX (9), (int)design::stringY (3) - 36, 40, 20);
    EXPECT_GT (countNear (image, label, fretlumen::amber), 0) << "the bend's label";

    // A range of one semitone set by registered parameter 0: fret 8.
    send ({ juce::MidiMessage::controllerEvent (3, 101, 0), juce::MidiMessage::controllerEvent (3, 100, 0),
            juce::MidiMessage::controllerEvent (3, 6, 1) });
    image = picture();
    EXPECT_TRUE (markerAt (image, fretX (8), 3));
    EXPECT_FALSE (markerAt (image, fretX (9), 3));

    // Half way up a range of one semitone: between the centres of frets 7 and 8.
    send ({ juce::MidiMessage::pitchWheel (3, 8192 + 4096) });
    image = picture();
    EXPECT_TRUE (markerAt (image, (fretX (7) + fretX (8)) / 2, 3));
}

TEST_F (StringModeTest, offShowsNotesOnSixChannelsExactlyAsOnOneChannel)
{
    hold (barre);
    const auto sixChannels = picture();

    A::clearButton (*editor).triggerClick();
    deliverMessages();
    std::vector<Note> oneChannel;
    for (const auto& n : barre)
        oneChannel.push_back ({ 1, n.note });
    hold (oneChannel);

    EXPECT_EQ (differingPixels (sixChannels, picture()), 0);
    EXPECT_EQ (model().playedFrets(), (fretlumen::Shape::Frets{ -1, -1, -1, -1, -1, -1 }));
}

TEST_F (StringModeTest, aBendRepaintsTheNeckOnlyWhileStringChannelsAreOn)
{
    const auto repaintsAfterABend = [this] (int wheel)
    {
        hold ({ { 3, 62 } });
        A::takeRequestedRegions (*editor);
        const int before = A::repaintRequests (*editor);
        send ({ juce::MidiMessage::pitchWheel (3, wheel) });
        return A::repaintRequests (*editor) - before;
    };

    EXPECT_EQ (repaintsAfterABend (16383), 0);
    strings (1);
    EXPECT_GT (repaintsAfterABend (12000), 0);
}

TEST_F (StringModeTest, theControlSetsTheParameterAndSaysWhichChannels)
{
    auto& box = A::stringChannelsBox (*editor);
    EXPECT_EQ (box.getText(), "No string channels");

    choose (box, 4);
    EXPECT_EQ (processor.value ("stringChannels"), 3.0f);
    tick();
    EXPECT_EQ (box.getText(), juce::String::fromUTF8 ("String channels 3\xe2\x80\x93"
                                                      "8"));
}

TEST_F (StringModeTest, aMarkerBentPastTheNeckStaysAtItsEndWithItsTrueBendInsideTheBoard)
{
    processor.set ("labels", 0.0f);
    strings (1);
    hold ({ { 3, 62 } }); // D4 at fret 7 of the G string (index 3)
    const float y = design::stringY (3);
    const auto amberIn = [] (const juce::Image& image, const design::Rect& r)
    { return countNear (image, juce::Rectangle<float> (r.x, r.y, r.w, r.h).toNearestInt(), fretlumen::amber); };

    // A range of 24 semitones: the bottom of the wheel bends fret 7 two octaves down, past the nut.
    send ({ juce::MidiMessage::controllerEvent (3, 101, 0), juce::MidiMessage::controllerEvent (3, 100, 0),
            juce::MidiMessage::controllerEvent (3, 6, 24), juce::MidiMessage::pitchWheel (3, 0) });
    auto image = picture();
    EXPECT_TRUE (markerAt (image, fretX (0), 3));
    EXPECT_GT (amberIn (image, design::bendLabelPlace (A::neckView (*editor), fretX (0), y).box), 0)
        << "the bend beside the nut, inside the board";
    EXPECT_EQ (amberIn (image, { 90, y - 31, 18, 14 }), 0) << "no label runs into the nut";

    // The top of the wheel: 24 semitones up from fret 7, past the last fret of the view.
    send ({ juce::MidiMessage::pitchWheel (3, 16383) });
    image = picture();
    EXPECT_TRUE (markerAt (image, fretX (12), 3));
    EXPECT_GT (amberIn (image, design::bendLabelPlace (A::neckView (*editor), fretX (12), y).box), 0);
    EXPECT_EQ (amberIn (image, { design::board.right() + 1, y - 31, 60, 16 }), 0) << "nothing past the board";
}

TEST_F (StringModeTest, theTopStringsBendLabelStaysInsideTheBoard)
{
    processor.set ("labels", 0.0f);
    strings (1);
    const int top = 5; // channel 1's string, at the board's edge
    const float y = design::stringY (top);
    const auto& board = design::board;

    for (const bool twentyFour : { false, true })
        for (const bool left : { false, true })
        {
            processor.set ("zoom", twentyFour ? 1.0f : 0.0f);
            processor.set ("left", left ? 1.0f : 0.0f);
            tick();
            const int lastFret = twentyFour ? 24 : 12;

            // B4 at fret 7 on a range of 24 semitones: a whole tone up in the view, then the
            // wheel's ends, past the nut and past the last fret.
            hold ({ { 1, 71 } });
            send ({ juce::MidiMessage::controllerEvent (1, 101, 0), juce::MidiMessage::controllerEvent (1, 100, 0),
                    juce::MidiMessage::controllerEvent (1, 6, 24) });
            for (const auto& [wheel, fret] : { std::pair{ 8875, 9 }, { 0, 0 }, { 16383, lastFret } })
            {
                SCOPED_TRACE (testing::Message()
                              << lastFret << " frets" << (left ? ", left-handed" : "") << ", held at fret " << fret);
                send ({ juce::MidiMessage::pitchWheel (1, wheel) });
                const auto image = picture();
                const float x = fretX (fret), r = A::neckView (*editor).markerRadius();
                EXPECT_TRUE (markerAt (image, x, top)) << "the label leaves the marker clear";

                const auto box = design::bendLabelPlace (A::neckView (*editor), x, y).box;
                EXPECT_GT (countNear (image, juce::Rectangle<float> (box.x, box.y, box.w, box.h).toNearestInt(),
                                      fretlumen::amber),
                           0);

                // Above the board nothing of it shows: only the marker's own ring reaches past the edge.
                int above = 0;
                for (const auto& strip : { juce::Rectangle<float> (0, board.y - 30, x - r - 2, 30),
                                           juce::Rectangle<float> (x + r + 2, board.y - 30, 2000, 30) })
                    above +=
                        countNear (image, strip.toNearestInt().getIntersection (image.getBounds()), fretlumen::amber);
                EXPECT_EQ (above, 0);
            }
            send ({ juce::MidiMessage::noteOff (1, 71) });
        }
}

TEST_F (StringModeTest, aKeyboardNoteAndAStringOnOneSpotAreDrawnOnce)
{
    processor.set ("labels", 1.0f);
    processor.set ("view", 1.0f); // every position: the keyboard's D4 at fret 7 of the G string too
    strings (1);
    hold ({ { 3, 62 } });
    const juce::Rectangle<int> spot ((int)fretX (7) - 32, (int)design::stringY (3) - 32, 64, 64);
    const juce::Rectangle<int> elsewhere ((int)fretX (3) - 32, (int)design::stringY (4) - 32, 64, 64);
    const auto alone = picture();

    hold ({ { 16, 62 } }); // the same D4 from a keyboard on channel 16
    const auto both = picture();
    EXPECT_GT (differingPixels (alone.getClippedImage (elsewhere), both.getClippedImage (elsewhere)), 0)
        << "the keyboard's D4 at fret 3 of the B string";
    EXPECT_EQ (differingPixels (alone.getClippedImage (spot), both.getClippedImage (spot)), 0)
        << "one marker, one label";
}

TEST_F (StringModeTest, theTabWithoutHostTimeWritesEachStringsBendAsTheTabProgramDoes)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<juce::MidiMessage>> passes; // each followed by a refresh
        std::string text;
        std::string xml;
    };
    const auto wheel = [] (int value) { return juce::MidiMessage::pitchWheel (3, value); };
    const auto d4 = juce::MidiMessage::noteOn (3, 62, (juce::uint8)100); // fret 7 of the G string
    const auto off = juce::MidiMessage::noteOff (3, 62);
    const Case cases[] = {
        { "a whole tone up and back",
          { { d4 }, { wheel (16383) }, { wheel (8192) }, { off } },
          "-7b9r7-",
          "<bend><bend-alter>2</bend-alter></bend><bend><bend-alter>-2</bend-alter><release/></bend>" },
        { "struck bent and let down",
          { { wheel (16383), d4 }, { wheel (8192) }, { off } },
          "-7pb9r7-",
          "<bend><bend-alter>2</bend-alter><pre-bend/></bend>" },
        { "a quarter tone",
          { { d4 }, { wheel (8192 + 2048) }, { off } },
          "-7b7\xc2\xbd-",
          "<bend><bend-alter>0.5</bend-alter></bend>" },
        { "not bent", { { d4 }, { off } }, "-7-", "" },
    };

    strings (1);
    const juce::TemporaryFile score (".musicxml");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        click (A::clearTabButton (*editor));
        send ({ wheel (8192) });
        for (const auto& pass : c.passes)
            send (pass);

        const auto text = A::playedTab (*editor).toStdString();
        EXPECT_NE (text.find ("G|" + c.text), std::string::npos) << text;
        ASSERT_EQ (A::saveTab (*editor, score.getFile()), "");
        const auto xml = score.getFile().loadFileAsString().toStdString();
        EXPECT_EQ (xml.find ("<bend>") != std::string::npos, !c.xml.empty()) << xml;
        EXPECT_NE (xml.find (c.xml), std::string::npos) << xml;
    }
}
