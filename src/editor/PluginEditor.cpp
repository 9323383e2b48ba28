#include "editor/PluginEditor.h"

#include "editor/Painting.h"
#include "notation/PlayedTab.h"
#include "notation/TakeTab.h"
#include "plugin/Parameters.h"

#include <algorithm>

namespace
{
namespace param = fretlumen::param;
namespace design = fretlumen::design;
using fretlumen::Layer;

constexpr int refreshHz = 60;

/** The sixteen colours of the controls, over JUCE's V4 look. */
void colourControls (juce::LookAndFeel& look)
{
    using fretlumen::colourOf;
    const auto outlineGrey = colourOf (design::colour::outlineGrey);

    look.setColour (juce::ComboBox::backgroundColourId, fretlumen::ink);
    look.setColour (juce::ComboBox::textColourId, fretlumen::cream);
    look.setColour (juce::ComboBox::outlineColourId, outlineGrey);
    look.setColour (juce::PopupMenu::backgroundColourId, fretlumen::ink);
    look.setColour (juce::PopupMenu::textColourId, fretlumen::cream);
    look.setColour (juce::TextButton::buttonColourId, fretlumen::ink);
    look.setColour (juce::TextButton::buttonOnColourId, colourOf (design::colour::litButtonBrown));
    look.setColour (juce::TextButton::textColourOffId, fretlumen::cream);
    look.setColour (juce::TextButton::textColourOnId, fretlumen::cream);
    look.setColour (juce::ToggleButton::textColourId, fretlumen::cream);
    look.setColour (juce::ToggleButton::tickColourId, fretlumen::amber);
    look.setColour (juce::Slider::textBoxTextColourId, fretlumen::cream);
    look.setColour (juce::Slider::textBoxBackgroundColourId, fretlumen::ink);
    look.setColour (juce::Slider::textBoxOutlineColourId, outlineGrey);
    look.setColour (juce::Slider::thumbColourId, fretlumen::amber);
    look.setColour (juce::Slider::trackColourId, fretlumen::amber);
}

/** Everything the backdrop depends on: the size in pixels, the neck view with its capo, the
    names (with the key that spells them, whose scale's dots lie there too; -1 for none), the
    tuning with its number of strings. */
std::array<float, fretlumen::backdropKeySize> backdropKeyOf (const fretlumen::PaintSettings& s, int width, int height,
                                                             float pixelScale)
{
    std::array<float, fretlumen::backdropKeySize> key{
        (float)width,
        (float)height,
        pixelScale,
        (float)s.view.span,
        (float)s.view.first,
        s.view.mirrored ? 1.0f : 0.0f,
        s.flats ? 1.0f : 0.0f,
        (float)s.middleC,
        (float)s.view.capo,
        (float)s.instrument,
        (float)s.tuning.size(),
        s.scale ? (float)s.scale->tonic : -1.0f,
        s.scale ? (float)s.scale->type : -1.0f,
    };
    std::copy (s.tuning.begin(), s.tuning.end(), key.end() - (std::ptrdiff_t)s.tuning.size());
    return key;
}

} // namespace

//==============================================================================
FretlumenEditor::FretlumenEditor (FretlumenProcessor& p) : AudioProcessorEditor (p), processorRef (p)
{
    colourControls (lookAndFeel);
    setLookAndFeel (&lookAndFeel); // every child inherits it

    setOpaque (true); // the backdrop covers every pixel
    windowConstrainer.room = [this] { return fretlumen::roomOnScreen (*this); };
    setConstrainer (&windowConstrainer);
    setResizable (true, true);
    const auto size = openingSize();
    setSize (size.getWidth(), size.getHeight());
    opened = true; // from now on every size is one the user or the host chose

    panel.sync();
    refresh();
    startTimerHz (refreshHz);
}

FretlumenEditor::~FretlumenEditor()
{
    stopTimer();              // no tick may reach a half-destroyed editor
    setLookAndFeel (nullptr); // the controls go before the look-and-feel that draws them
}

juce::Rectangle<int> FretlumenEditor::openingSize() const
{
    const auto kept = processorRef.editorSize();
    const auto wanted = kept.known() ? juce::Rectangle<int> (kept.width, kept.height)
                                     : juce::Rectangle<int> (design::width, design::height);
    const auto* screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    return fretlumen::openingSize (wanted, screen != nullptr ? screen->userArea : juce::Rectangle<int>());
}

void FretlumenEditor::resized()
{
    const fretlumen::DesignSpace space (getWidth(), getHeight());

    if (opened)
        processorRef.setEditorSize ({ getWidth(), getHeight() }); // kept with the host's project

    // The controls' text scales with the picture; set before placing, as the controls
    // lay out their text when their bounds change.
    lookAndFeel.setScale (space.textScale());

    for (auto* part : std::initializer_list<fretlumen::EditorPart*>{ &header, &panel, &infoLines, &neck, &keyboardStrip,
                                                                     &noteInput })
        part->layOut (space);
}

//==============================================================================
fretlumen::design::NeckView FretlumenEditor::neckView() const
{
    const auto& p = processorRef;
    return design::NeckView::of (param::whole (p.value (param::zoom)) == param::twentyFourFrets,
                                 param::whole (p.value (param::firstFret)), param::isOn (p.value (param::left)),
                                 p.capo());
}

fretlumen::PaintSettings FretlumenEditor::paintSettings() const
{
    const auto& p = processorRef;
    return { neckView(),
             p.tuning(),
             param::whole (p.value (param::middleC)),
             param::isOn (p.value (param::flats)),
             param::isOn (p.value (param::labels)),
             p.instrument(),
             param::whole (p.value (param::markerLabels)),
             scale() };
}

fretlumen::ModelSettings FretlumenEditor::settings() const
{
    const auto& p = processorRef;
    return { fretlumen::capoed (p.tuning(), p.capo()),
             param::whole (p.value (param::view)),
             param::isOn (p.value (param::flats)),
             param::whole (p.value (param::middleC)),
             param::whole (p.value (param::stringChannels)),
             p.capo(),
             scale() };
}

std::optional<fretlumen::Scale> FretlumenEditor::scale() const
{
    const auto& p = processorRef;
    return param::scaleOf (param::whole (p.value (param::key)), param::whole (p.value (param::scale)));
}

void FretlumenEditor::rebuild (bool labelsChanged)
{
    displayModel.rebuild (settings(), clock(), labelsChanged, &noteInput.pins());
}

void FretlumenEditor::selectShape (int step)
{
    if (displayModel.selectShape (step, settings().tuning))
        repaintWhatChanged (clock());
}

void FretlumenEditor::clearNotes()
{
    processorRef.clearNotes();
    noteInput.reset();
    displayModel.clear(); // the neck empties now rather than at the audio thread's next block
    rebuild (true);
    repaintWhatChanged (clock());
}

const fretlumen::Take* FretlumenEditor::lastTake() const
{
    // What was played last: the last take, unless notes were pressed since with the transport stopped.
    const auto& takes = processorRef.takes();
    return takes.lastPressInTake() ? takes.lastTake() : nullptr;
}

juce::String FretlumenEditor::playedTab() const
{
    const auto tuning = processorRef.tuning();
    const int capo = processorRef.capo();
    const auto* take = lastTake();
    return juce::String::fromUTF8 ((take != nullptr ? fretlumen::tab::takeTab (*take, tuning, capo)
                                                    : fretlumen::tab::playedTab (displayModel.history(), tuning, capo,
                                                                                 displayModel.historyBends()))
                                       .c_str());
}

juce::String FretlumenEditor::playedMusicXml() const
{
    const std::string software = std::string ("FRETLUMEN ") + JucePlugin_VersionString;
    const auto tuning = processorRef.tuning();
    const int capo = processorRef.capo();
    const auto* take = lastTake();
    return juce::String::fromUTF8 ((take != nullptr
                                        ? fretlumen::tab::takeMusicXml (*take, tuning, software, capo)
                                        : fretlumen::tab::playedMusicXml (displayModel.history(), tuning, software,
                                                                          capo, displayModel.historyBends()))
                                       .c_str());
}

void FretlumenEditor::clearPlayedTab()
{
    displayModel.clearHistory();
    processorRef.clearTakes();
}

//==============================================================================
bool FretlumenEditor::keyPressed (const juce::KeyPress& key)
{
    return noteInput.keyPressed (key);
}

bool FretlumenEditor::keyStateChanged (bool)
{
    return noteInput.keyStateChanged();
}

void FretlumenEditor::focusOfChildComponentChanged (FocusChangeType)
{
    noteInput.focusChanged (hasKeyboardFocus (true));
}

//==============================================================================
void FretlumenEditor::timerCallback()
{
    refresh();
}

juce::String FretlumenEditor::channelNotice (double now) const
{
    static constexpr double noticeMs = 2000.0; // how long the notice outlives the last dropped press

    const int chosen = param::whole (processorRef.value (param::channel));
    const double dropped = processorRef.droppedAt.load();

    if (chosen == 0 || dropped < 0.0 || now - dropped >= noticeMs || processorRef.acceptedAt.load() >= dropped)
        return {};

    return "Notes on channel " + juce::String (processorRef.droppedChannel.load()) + " are filtered out "
           + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x93")) + " MIDI channel is " + juce::String (chosen);
}

void FretlumenEditor::refresh()
{
    processorRef.readSnapshot (midiPicture);
    displayModel.snapshot = noteInput.merged (midiPicture.notes);
    displayModel.keyboard = noteInput.merged (midiPicture.keyboard); // the editor's own notes are keyboard input
    displayModel.voices = midiPicture.voices;
    panel.sync();
    noteInput.followStrings ((int)processorRef.tuning().size()); // an instrument of other strings lets the pins go
    rebuild (false); // the model itself notices a change of the note names

    const auto now = clock();
    filterNotice = channelNotice (now);
    displayModel.pruneTrails (now);
    noteInput.announceChanges();

    panel.setStepping (displayModel.canStep());
    neck.update (displayModel, neckView());

    repaintWhatChanged (now);
}

void FretlumenEditor::repaintWhatChanged (double now)
{
    const auto& m = displayModel;
    Picture current;
    current.snapshot = m.snapshot;
    if (m.stringMode()) // the voices show only on string channels; elsewhere a bend changes nothing
        current.voices = m.voices;
    current.model = m.version();
    current.settings = paintSettings();
    current.notice = filterNotice;
    current.typingOctave = noteInput.typingOctave();
    current.width = getWidth();
    current.height = getHeight();
    current.lit = now - processorRef.lastEventTime.load() < design::activityMs;
    current.headerFading = m.heldNotes().empty() && m.headlineLevel (now) > 0.0f;
    current.neckFading = (m.showsEveryPosition() ? m.anyFading (now) : m.trailsFading (now)) || m.stringsFading (now);
    current.keysFading = m.anyFading (now);
    current.valid = true;

    if (!current.showsTheSameAs (painted))
    {
        repaintEverything();
    }
    else
    {
        // Regions that were fading at the last pass change with time alone, up to and
        // including the pass on which their fade ends.
        if (current.lit != painted.lit)
            repaintRegion (design::region::activityLight);
        if (painted.headerFading)
            repaintRegion (design::region::header);
        if (painted.neckFading)
            repaintRegion (design::region::neck);
        if (painted.keysFading)
            repaintRegion (design::region::keyboard);
    }

    painted = current;
}

void FretlumenEditor::repaintRegion (design::Rect region)
{
    const auto pixels = fretlumen::DesignSpace (getWidth(), getHeight()).cover (region);
    requestedRegions.add (pixels);
    ++repaintRequests;
    repaint (pixels);
}

void FretlumenEditor::repaintEverything()
{
    requestedRegions.add (getLocalBounds());
    ++repaintRequests;
    repaint();
}

//==============================================================================
// The picture is two layers. The backdrop holds every region that changes only with
// the size, the neck view, the tuning and the note names; nothing of the live layer
// lies under any of it, so drawing the backdrop first from its image and the live
// regions over it gives the picture of painting all regions in their order.

std::array<const fretlumen::EditorPart*, 6> FretlumenEditor::paintOrder() const
{
    return { &header, &panel, &infoLines, &neck, &keyboardStrip, &noteInput };
}

void FretlumenEditor::paintLayer (juce::Graphics& g, Layer pass, const fretlumen::PaintSettings& s, double now) const
{
    const fretlumen::PaintFrame frame{ g,
                                       displayModel,
                                       s,
                                       now,
                                       now - processorRef.lastEventTime.load() < design::activityMs,
                                       filterNotice,
                                       noteInput.stripRange(),
                                       noteInput.typingOctave() };

    for (const auto* part : paintOrder())
        part->paint (frame, pass);
}

void FretlumenEditor::paint (juce::Graphics& g)
{
    const juce::Graphics::ScopedSaveState saved (g);
    const auto designScale = fretlumen::DesignSpace (getWidth(), getHeight()).transform();
    const auto now = clock(); // one clock reading for the whole picture
    const auto s = paintSettings();

    // The backdrop is drawn at the device's pixel size, so showing it is a plain copy.
    const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto key = backdropKeyOf (s, getWidth(), getHeight(), pixelScale);

    if (key != backdropKey || !backdrop.isValid())
    {
        backdrop = juce::Image (juce::Image::RGB, juce::jmax (1, juce::roundToInt ((float)getWidth() * pixelScale)),
                                juce::jmax (1, juce::roundToInt ((float)getHeight() * pixelScale)), false);
        juce::Graphics bg (backdrop);
        bg.addTransform (designScale.scaled (pixelScale));
        paintLayer (bg, Layer::backdrop, s, now);
        backdropKey = key;
    }

    g.setOpacity (1.0f);
    g.drawImageTransformed (backdrop, juce::AffineTransform::scale (1.0f / pixelScale));

    g.addTransform (designScale);
    paintLayer (g, Layer::live, s, now);
}

void FretlumenEditor::paintEveryRegion (juce::Graphics& g) const
{
    const juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (fretlumen::DesignSpace (getWidth(), getHeight()).transform());
    paintLayer (g, Layer::every, paintSettings(), clock());
}
