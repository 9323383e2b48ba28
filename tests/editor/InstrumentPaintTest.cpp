// The neck of every instrument and with a capo: the strings where the geometry puts them for
// their number, the markers where the voicing (counted from the capo) says, the capo's bar,
// the clicks, the controls that follow the instrument, and the capo's shapes as the tab
// program writes them.

#include "EditorFixture.h"
#include "Pictures.h"

#include "core/Instruments.h"
#include "notation/Score.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

namespace design = fretlumen::design;
using fretlumen::Instrument;
using fretlumen::instrumentInfo;

bool near (juce::Colour a, juce::Colour b, int tolerance = 16)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()) }) <= tolerance;
}

class InstrumentPaintTest : public EditorTest
{
protected:
    InstrumentPaintTest() { processor.set ("labels", 0.0f); } // marker centres show the body

    void chooseInstrument (Instrument instrument)
    {
        choose (A::instrumentBox (*editor), (int)instrument + 1);
        tick();
    }

    void hold (const std::vector<int>& notes, int channel = 1)
    {
        press (notes, channel);
        tick();
    }

    juce::Colour at (const juce::Image& image, float x, float y) const
    {
        return image.getPixelAt (juce::roundToInt (x), juce::roundToInt (y));
    }

    /** A marker's body lies at the fret (counted from the capo) of string s of k. */
    bool markerAt (const juce::Image& image, int fret, int s, int k) const
    {
        return near (at (image, A::neckView (*editor).noteX (fret), design::stringY (s, k)),
                     juce::Colour (design::colour::markerBody), 12);
    }

    std::string tab() const { return A::model (*editor).shape().tab(); }
};

} // namespace

//==============================================================================
TEST_F (InstrumentPaintTest, everyInstrumentDrawsItsStringsInTheNecksHeightWithItsMenusAndBoxes)
{
    for (int i = 0; i < fretlumen::numInstruments; ++i)
    {
        const auto& info = instrumentInfo (fretlumen::instrumentAt (i));
        SCOPED_TRACE (info.name);
        chooseInstrument (info.id);
        const int k = info.strings;
        EXPECT_EQ (processor.tuning(), info.standardTuning());

        const auto image = paintInto (*editor);
        const float x = (design::board.x + A::neckView (*editor).wireLine (1)) / 2; // inside fret space 1, no inlay

        // Each string lit against the wood, the wood between two strings dark.
        const float wood =
            at (image, x, (design::stringY (0, k) + design::stringY (1, k)) / 2).getPerceivedBrightness();

        for (int s = 0; s < k; ++s)
        {
            const float y = design::stringY (s, k);
            EXPECT_GT (at (image, x, y).getPerceivedBrightness(), wood + 0.2f) << "string " << s;

            if (s + 1 < k)
            {
                EXPECT_LT (at (image, x, y - design::spacingOf (k) / 2).getPerceivedBrightness(), wood + 0.1f);
            }
        }

        EXPECT_FLOAT_EQ (design::stringY (0, k) - design::stringY (k - 1, k), design::stringsHeight);

        // The tuning menu: the instrument's tunings, then "Custom tuning", the standard one chosen.
        auto& tunings = A::tuningBox (*editor);
        ASSERT_EQ (tunings.getNumItems(), info.numTunings + 1);
        for (int t = 0; t < info.numTunings; ++t)
            EXPECT_EQ (tunings.getItemText (t), info.tuningList[(size_t)t].name);
        EXPECT_EQ (tunings.getItemText (info.numTunings), "Custom tuning");
        EXPECT_EQ (tunings.getSelectedItemIndex(), 0);

        // A box for each string, inside the window and clear of its neighbour.
        for (int s = 0; s < fretlumen::param::tunedStrings; ++s)
            EXPECT_EQ (A::stringSlider (*editor, s).isVisible(), s < k) << "box " << s;
        for (int s = 0; s + 1 < k; ++s)
            EXPECT_LT (A::stringSlider (*editor, s).getRight(),
                       design::control::stringCaption (s + 1, k).x + design::control::stringCaption (s + 1, k).w / 2);
        EXPECT_LE (A::stringSlider (*editor, k - 1).getRight(), editor->getWidth());

        // A click on each string plays that string.
        for (int s = 0; s < k; ++s)
        {
            const auto place = fretlumen::Neck::placeAt ({ design::openColumn, design::stringY (s, k) },
                                                         A::neckView (*editor), processor.tuning());
            ASSERT_TRUE (place.has_value()) << "string " << s;
            EXPECT_EQ (place->string, s);
            EXPECT_EQ (place->note, info.standardTuning()[(size_t)s]);
        }
    }
}

TEST_F (InstrumentPaintTest, aBassAndAUkuleleShowTheirChordsOnTheirStrings)
{
    struct Case
    {
        Instrument instrument;
        std::vector<int> notes;
        const char* tab;
    };

    const Case cases[] = {
        { Instrument::bass, { 28, 33, 38, 43 }, "0  0  0  0" },         // E1 A1 D2 G2: the open strings
        { Instrument::ukulele, { 67, 60, 64, 72 }, "0  0  0  3" },      // C on a re-entrant tuning
        { Instrument::guitar7, { 35, 47, 54 }, "0  x  2  4  x  x  x" }, // B5 from the low B string
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (instrumentInfo (c.instrument).name);
        chooseInstrument (c.instrument);
        hold (c.notes);
        EXPECT_EQ (tab(), c.tab);

        const auto image = paintInto (*editor);
        const auto& frets = A::model (*editor).shape().frets;
        const int k = (int)frets.size();
        EXPECT_EQ (k, instrumentInfo (c.instrument).strings);

        for (int s = 0; s < k; ++s)
            if (frets[(size_t)s] >= 0)
            {
                EXPECT_TRUE (markerAt (image, frets[(size_t)s], s, k)) << "string " << s;
            }

        release (c.notes);
        tick();
    }
}

TEST_F (InstrumentPaintTest, aCapoClampsTheStringsAtItsFretAndTheShapesCountFromIt)
{
    choose (A::capoBox (*editor), 3); // "Capo 2"
    tick();
    ASSERT_EQ (processor.capo(), 2);

    // E major played as the D shape at capo 2.
    hold ({ 52, 59, 64, 68 });
    EXPECT_EQ (tab(), "x  x  0  2  3  2");

    for (const float left : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (left > 0 ? "left-handed" : "right-handed");
        hostSets ("left", left);
        tick();
        const auto image = paintInto (*editor);
        const auto view = A::neckView (*editor);

        // The open D string sounds at the capo's fret, the others above it.
        EXPECT_FLOAT_EQ (view.noteX (0), view.fretX (2));
        EXPECT_TRUE (markerAt (image, 0, 2, 6));
        EXPECT_TRUE (markerAt (image, 2, 3, 6));
        EXPECT_TRUE (markerAt (image, 3, 4, 6));
        EXPECT_TRUE (markerAt (image, 2, 5, 6));

        // The bar across the strings behind the capo's wire, between the strings too.
        const auto bar = design::capoBar (view);
        const float barX = bar.x + bar.w / 2;
        EXPECT_GT (std::abs (barX - view.fretX (2)), view.markerRadius()) << "clear of the open strings' markers";
        for (const float y :
             { design::wireTop + 2, (design::stringY (2) + design::stringY (3)) / 2, design::wireBottom - 2 })
            EXPECT_TRUE (near (at (image, barX, y), juce::Colour (design::colour::capoBar), 20)) << y;
    }

    hostSets ("left", 0.0f);
    tick();

    // A click below the capo plays nothing, at its fret the open string, above it counts from it.
    const auto view = A::neckView (*editor);
    const auto sounding = fretlumen::capoed (fretlumen::standard, 2);
    const auto click = [&] (float x) { return fretlumen::Neck::placeAt ({ x, design::stringY (0) }, view, sounding); };
    EXPECT_FALSE (click (view.fretX (1)).has_value());
    EXPECT_EQ (click (view.fretX (2))->fret, 0);
    EXPECT_EQ (click (view.fretX (2))->note, 42);
    EXPECT_EQ (click (design::openColumn)->fret, 0);
    EXPECT_EQ (click (view.fretX (5))->fret, 3);
    EXPECT_EQ (click (view.fretX (5))->note, 45);

    // The capo's fret out of the view: no bar, the open strings counted outside it.
    hostSets ("firstFret", 3);
    tick();
    EXPECT_GT (A::model (*editor).outsideOf (A::neckView (*editor)), 0);
    EXPECT_EQ (A::model (*editor).firstFretShowingVoicing (2), 2);
}

TEST_F (InstrumentPaintTest, noVoicingReachesBelowTheCapoOrPastTheTopFret)
{
    hostSets ("capo", 12);
    tick();

    // E2 and G#2 lie below a capo at 12 on every string: off the neck, no voicing.
    hold ({ 40, 44 });
    EXPECT_TRUE (A::model (*editor).shapes().empty());
    EXPECT_TRUE (A::model (*editor).outsideGuitarRange());
    release ({ 40, 44 });
    tick();

    // The neck ends 12 frets above the capo: E6 is the high E string's last fret, F6 none.
    hold ({ 89 });
    EXPECT_TRUE (A::model (*editor).shapes().empty());
    release ({ 89 });
    tick();
    hold ({ 88 });
    EXPECT_EQ (tab(), "x  x  x  x  x  12");
}

TEST_F (InstrumentPaintTest, stringChannelsOfAnEightStringWithACapoShowTheNoteLessTheCapoedString)
{
    chooseInstrument (Instrument::guitar8);
    hostSets ("capo", 2);
    hostSets ("stringChannels", 1); // channels 1-8, string 1 (high E) on channel 1
    tick();
    EXPECT_EQ (A::stringChannelsBox (*editor).getItemText (1), juce::String::fromUTF8 ("String channels 1\xe2\x80\x93"
                                                                                       "8"));
    EXPECT_FALSE (A::stringChannelsBox (*editor).isItemEnabled (11)) << "channels 10-17 do not exist";

    // The low F# string on channel 8 plays A1: one fret above the string's G#1 at the capo.
    hold ({ 33 }, 8);
    hold ({ 66 }, 1); // the high E string, fret 0 at the capo: F#4
    const auto& played = A::model (*editor).playedFrets();
    ASSERT_EQ (played.size(), 8u);
    EXPECT_EQ (played[0], 1);
    EXPECT_EQ (played[7], 0);
    EXPECT_TRUE (A::model (*editor).keyboard[33].held == false) << "channel 8 is a string, not a keyboard";
}

TEST_F (InstrumentPaintTest, anotherInstrumentLetsThePinsGoAndStartsANewTab)
{
    // A place clicked on the guitar's neck.
    A::editorNotes (*editor).togglePosition ({ 0, 3, 43 }, 0.0);
    tick();
    EXPECT_TRUE (A::model (*editor).snapshot[43].held);
    EXPECT_FALSE (A::model (*editor).history().empty());

    chooseInstrument (Instrument::bass);
    EXPECT_EQ (A::editorNotes (*editor).pins(), fretlumen::Shape::unplayed (4));
    EXPECT_FALSE (A::model (*editor).snapshot[43].held);
    EXPECT_TRUE (A::model (*editor).history().empty()) << "a tab of six strings is no bass tab";
}

TEST_F (InstrumentPaintTest, aCapoSongHasTheSameShapesInTheEditorAndInTheTabProgram)
{
    // Capo 2: the D, C, G and A minor shapes sound E, D, A and B minor.
    const std::vector<std::vector<int>> song{
        { 52, 59, 64, 68 }, { 50, 54, 57, 62, 66 }, { 45, 49, 52, 57, 61, 69 }, { 47, 54, 59, 62, 66 }
    };
    hostSets ("capo", 2);
    tick();

    fretlumen::tab::MidiPart part;
    std::vector<std::string> inEditor;

    for (size_t i = 0; i < song.size(); ++i)
    {
        hold (song[i]);
        inEditor.push_back (tab());
        release (song[i]);
        tick();

        for (const int n : song[i])
            part.notes.push_back ({ (double)i, i + 0.9, 2.0 * (double)i, 2.0 * (double)i + 1.8, n });
    }

    const auto arranged = fretlumen::tab::arrangeParts ({ part }, fretlumen::capoed (fretlumen::standard, 2));
    ASSERT_EQ (arranged.size(), 1u);
    std::vector<std::string> inTab;
    for (const auto& column : arranged[0].arrangement.columns)
        inTab.push_back (column.shape.tab());

    const std::vector<std::string> shapes{ "x  x  0  2  3  2", "x  3  2  0  1  0", "3  2  0  0  0  3",
                                           "x  0  2  2  1  0" };
    EXPECT_EQ (inEditor, shapes);
    EXPECT_EQ (inTab, shapes);

    // The editor's own tab says the capo and counts from it.
    const auto text = A::playedTab (*editor);
    EXPECT_TRUE (text.startsWith ("Capo 2")) << text;
}
