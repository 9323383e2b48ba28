/*
 * Paints the backdrop the rest of the picture lies on, from the gradient and dividers to the logo
 * and name, and runs the three tab buttons. Painting goes through one table of regions that sorts
 * the changing light from the still artwork, and reads what changes from the frame alone. The
 * buttons go to the host for the played tab, so no copy of it is kept here. Saving takes two
 * steps: the dialog opens and returns at once, and its callback later writes the file or reports
 * the error.
 */
#include "editor/Header.h"

#include "editor/Painting.h"
#include "notation/WholeFile.h"

namespace fretlumen
{

Header::Header (EditorHost& h, juce::Component& editor) : host (h)
{
    editor.addAndMakeVisible (saveTabButton);
    editor.addAndMakeVisible (copyTabButton);
    editor.addAndMakeVisible (clearTabButton);
    saveTabButton.onClick = [this] { chooseWhereToSave(); };
    copyTabButton.onClick = [this] { juce::SystemClipboard::copyTextToClipboard (host.playedTab()); };
    clearTabButton.onClick = [this] { host.clearPlayedTab(); };
    saveTabButton.setTooltip (
        "Save the last take of the host's track (or, without one, the voicings shown so far) as text "
        "tablature (.txt) or MusicXML (.musicxml).");
    copyTabButton.setTooltip (
        "Copy the last take of the host's track (or, without one, the voicings shown so far) to the "
        "clipboard as text tablature.");
    clearTabButton.setTooltip ("Forget the takes and the voicings shown so far; the next ones start a new tab.");
}

void Header::layOut (const DesignSpace& space)
{
    saveTabButton.setBounds (space.place (design::control::saveTabButton));
    copyTabButton.setBounds (space.place (design::control::copyTabButton));
    clearTabButton.setBounds (space.place (design::control::clearTabButton));
}

std::string Header::saveTab (const juce::File& file) const
{
    // The extension alone picks the format, whatever its case: "take.XML" becomes a score, while
    // "take.txt" or a name with no extension becomes text.
    const bool musicXml = file.hasFileExtension ("musicxml;xml");
    // Asked for after the file is chosen, so the document is the one the host gives then, not at
    // the click on the button.
    const juce::String document = musicXml ? host.playedMusicXml() : host.playedTab();
    return tab::writeWholeFile (file.getFullPathName().toStdString(), document.toStdString());
}

void Header::chooseWhereToSave()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // Kept in a member because launchAsync returns while the dialog is still open; a local chooser
    // would be destroyed too early.
    chooser = std::make_unique<juce::FileChooser> ("Save the tab as text or MusicXML",
                                                   folder.getChildFile ("fretlumen-tab.txt"), "*.txt;*.musicxml");
    const int flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                      juce::FileBrowserComponent::warnAboutOverwriting;
    chooser->launchAsync (flags,
                          [this] (const juce::FileChooser& chosen)
                          {
                              const juce::File file = chosen.getResult();
                              if (file == juce::File())
                                  return; // cancelled
                              // An empty string means success. The message is read as UTF-8, since
                              // the plain char constructor of juce::String expects ASCII.
                              if (const std::string error = saveTab (file); !error.empty())
                                  juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                                                          "The tab was not saved",
                                                                          juce::String::fromUTF8 (error.c_str()));
                          });
}

void Header::paint (const PaintFrame& frame, Layer pass) const
{
    // The background must stay first, as it covers whatever was painted before it. A backdrop pass
    // runs five of these and a live pass just the light.
    static constexpr Region<Header> regions[] = {
        { Layer::backdrop, &Header::background }, { Layer::backdrop, &Header::dividers },
        { Layer::backdrop, &Header::logo },       { Layer::backdrop, &Header::name },
        { Layer::live, &Header::activityLight },  { Layer::backdrop, &Header::activityCaption },
    };
    paintRegions (*this, regions, frame, pass);
}

//==============================================================================
void Header::background (const PaintFrame& f) const
{
    const auto windowFill = colourOf (design::colour::windowFill);
    // Fills the margins outside the design too. The gradient ends in this same colour at the
    // design's bottom edge, so no seam shows against a margin below.
    f.g.fillAll (windowFill);
    f.g.setGradientFill (juce::ColourGradient (colourOf (design::colour::gradientTop), 0.0f, 0.0f, windowFill, 0.0f,
                                               (float)design::height, false));
    f.g.fillRect (0.0f, 0.0f, (float)design::width, (float)design::height);
}

void Header::dividers (const PaintFrame& f) const
{
    f.g.setColour (colourOf (design::colour::divider));

    for (const float y : { 72.0f, 127.0f, 583.0f, 645.0f, 697.0f })
        f.g.drawLine (25.0f, y, 1095.0f, y, 1.0f);
}

/** A four-key keyboard sprouting six strings. */
void Header::logo (const PaintFrame& f) const
{
    auto& g = f.g;
    g.setColour (cream);

    for (const float x : { 31.0f, 41.0f, 51.0f, 61.0f })
        g.fillRoundedRectangle (x, 23.0f, 7.0f, 33.0f, 1.0f);

    g.setColour (colourOf (design::colour::logoBlackKey));

    // Drawn after the white keys to lie over them: the first spans 37 to 41, covering the gap from
    // 38 to 41 and one unit of the key to its left.
    for (const float x : { 37.0f, 47.0f, 57.0f })
        g.fillRect (x, 23.0f, 4.0f, 19.0f);

    // The left and right y of each string: 6 units apart at the keys and 7 at the far end, so the
    // strings fan out slightly.
    const float ends[6][2] = { { 25, 21 }, { 31, 28 }, { 37, 35 }, { 43, 42 }, { 49, 49 }, { 55, 56 } };

    for (int i = 0; i < 6; ++i)
    {
        g.setColour (i % 2 == 0 ? cream : amber);
        g.drawLine (73.0f, ends[i][0], 111.0f, ends[i][1], 1.0f);
    }
}

void Header::name (const PaintFrame& f) const
{
    text (f.g, "FRETLUMEN", 135, 12, 620, 42, 35, cream, centredLeft);
    text (f.g, "T A M B E R L U N E   A U D I O", 138, 51, 590, 15, 10, stone, centredLeft);
}

void Header::activityLight (const PaintFrame& f) const
{
    f.g.setColour (colourOf (f.lit ? design::colour::lightOn : design::colour::lightOff));
    f.g.fillEllipse (rectOf (design::activityLight));
}

void Header::activityCaption (const PaintFrame& f) const
{
    text (f.g, "MIDI IN", 995, 24, 90, 27, 13, cream, centredLeft);
}

} // namespace fretlumen
