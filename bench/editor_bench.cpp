#include "../tests/editor/EditorAccess.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

using A = FretlumenEditorTestAccess;

/** A processor and its editor (never put on screen), with some notes held. */
struct Rig
{
    explicit Rig (const std::vector<int>& held)
    {
        processor.prepareToPlay (48000.0, blockSize);
        editor = std::make_unique<FretlumenEditor> (processor);

        juce::MidiBuffer midi;

        for (int n : held)
            midi.addEvent (juce::MidiMessage::noteOn (1, n, (juce::uint8)100), 0);

        juce::AudioBuffer<float> audio (2, blockSize);
        processor.processBlock (audio, midi);
        A::refresh (*editor); // the pass that sees the notes arrive
    }

    ~Rig() { editor.reset(); } // before the processor, as a host does

    static constexpr int blockSize = 256;

    FretlumenProcessor processor;
    std::unique_ptr<FretlumenEditor> editor;
};

const std::vector<int> openEMajor{ 40, 47, 52, 56, 59, 64 };

//==============================================================================
// Controls, display model and refresh cycle

/** A refresh pass on which nothing changed: the pass itself, which asks for no repaint. */
void quietRefresh (benchmark::State& state)
{
    Rig rig (state.range (0) == 0 ? std::vector<int>{} : openEMajor);
    rig.processor.lastEventTime.store (-1000.0); // the activity light is dark
    A::refresh (*rig.editor);
    const int before = A::repaintRequests (*rig.editor);

    for (auto _ : state)
        A::refresh (*rig.editor);

    if (A::repaintRequests (*rig.editor) != before)
        state.SkipWithError ("a quiet pass asked for a repaint");
}
BENCHMARK (quietRefresh)->Arg (0)->Arg (6)->ArgName ("held")->Unit (benchmark::kMicrosecond);

/** A full rebuild of the model for a six-note chord: voicing search, chord naming, status. */
void fullRebuildSixNotes (benchmark::State& state)
{
    Rig rig (openEMajor);

    for (auto _ : state)
        A::rebuild (*rig.editor, true);

    if (A::model (*rig.editor).shapes().size() != 1)
        state.SkipWithError ("open E major has exactly one voicing");
}
BENCHMARK (fullRebuildSixNotes)->Unit (benchmark::kMicrosecond);

//==============================================================================
// Painting

/** The editor as it looks while playing: a six-note chord held, and the four notes
    of the chord before it fading on the neck and on the keyboard strip. */
struct PaintRig
{
    PaintRig (int width, int height) : rig ({ 50, 57, 62, 66 }) // D major, xx0232
    {
        juce::MidiBuffer midi;

        for (int n : { 50, 57, 62, 66 })
            midi.addEvent (juce::MidiMessage::noteOff (1, n), 0);

        for (int n : openEMajor)
            midi.addEvent (juce::MidiMessage::noteOn (1, n, (juce::uint8)100), 0);

        juce::AudioBuffer<float> audio (2, Rig::blockSize);
        rig.processor.processBlock (audio, midi);
        A::refresh (*rig.editor); // the D major positions become trails
        rig.editor->setSize (width, height);
        image = juce::Image (juce::Image::RGB, width, height, true); // after setSize: the editor's own size
    }

    /** Keeps every release a quarter of a second old, halfway through its fade. */
    void holdFadesHalfway()
    {
        const double releasedAt = juce::Time::getMillisecondCounterHiRes() - 250.0;

        for (auto& trail : A::trails (*rig.editor))
            trail.releasedAt = releasedAt;

        for (int n : { 50, 57, 62, 66 })
            A::model (*rig.editor).snapshot[(size_t)n].releasedAt = releasedAt;
    }

    void paint()
    {
        juce::Graphics g (image);
        rig.editor->paint (g);
    }

    bool paintsTheWholeEditor() const
    {
        return image.getWidth() == rig.editor->getWidth() && image.getHeight() == rig.editor->getHeight();
    }

    Rig rig;
    juce::Image image;
};

/** One frame: what the editor costs 60 times a second while it is open. */
void fullPaint (benchmark::State& state)
{
    PaintRig paintRig ((int)state.range (0), (int)state.range (1));
    paintRig.paint(); // the first frame draws the unchanging backdrop once

    if (!paintRig.paintsTheWholeEditor())
        state.SkipWithError ("the image is not the editor's size");

    for (auto _ : state)
    {
        paintRig.holdFadesHalfway();
        paintRig.paint();
    }
}
BENCHMARK (fullPaint)
    ->Args ({ 1120, 760 })
    ->Args ({ 1680, 1140 })
    ->ArgNames ({ "w", "h" })
    ->Unit (benchmark::kMillisecond);

/** What a pass repaints when only the activity light changed: the picture clipped to the
    light's region, as the window paints it. */
void activityLightRepaint (benchmark::State& state)
{
    Rig rig (openEMajor); // held, nothing fading: only the light changes
    juce::Image image (juce::Image::RGB, rig.editor->getWidth(), rig.editor->getHeight(), true);
    {
        juce::Graphics g (image);
        rig.editor->paint (g); // the backdrop is drawn once
    }
    A::takeRequestedRegions (*rig.editor);

    rig.processor.lastEventTime.store (juce::Time::getMillisecondCounterHiRes() - 1000.0);
    A::refresh (*rig.editor); // the light goes dark
    const auto regions = A::takeRequestedRegions (*rig.editor);

    if (regions.getNumRectangles() != 1 || regions.getBounds().getWidth() > 20)
        state.SkipWithError ("the light's change asked for more than the light");

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (regions.getBounds());
        rig.editor->paint (g);
    }
}
BENCHMARK (activityLightRepaint)->Unit (benchmark::kMicrosecond);

/** A frame during a resize, or after a change of view or tuning: the backdrop is drawn
    again (the whole picture painted from scratch). */
void paintAfterResize (benchmark::State& state)
{
    const int width = (int)state.range (0), height = (int)state.range (1);
    PaintRig paintRig (width, height);
    bool wider = false;

    for (auto _ : state)
    {
        wider = !wider;
        paintRig.rig.editor->setSize (width + (wider ? 1 : 0), height); // the image keeps its size
        paintRig.holdFadesHalfway();
        paintRig.paint();
    }
}
BENCHMARK (paintAfterResize)
    ->Args ({ 1120, 760 })
    ->Args ({ 1680, 1140 })
    ->ArgNames ({ "w", "h" })
    ->Unit (benchmark::kMillisecond);

} // namespace
