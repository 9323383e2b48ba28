#pragma once

// The header: the window's background and dividers, the logo and the name, the MIDI
// activity light, and the buttons that save, copy or forget the tab of what was played.
// Message thread only.

#include "editor/EditorPart.h"

struct FretlumenEditorTestAccess;

namespace fretlumen
{

class Header final : public EditorPart
{
public:
    /** Adds the header's buttons to the editor. */
    Header (EditorHost& host, juce::Component& editor);

    void paint (const PaintFrame&, Layer pass) const override;
    void layOut (const DesignSpace&) override;

    /** Writes the played tab whole to the file, or leaves the file as it was: MusicXML for a
        .musicxml or .xml file, text tab otherwise. Returns "" or what went wrong. */
    std::string saveTab (const juce::File& file) const;

private:
    friend struct ::FretlumenEditorTestAccess; // lets tests press the buttons

    void background (const PaintFrame&) const;
    void dividers (const PaintFrame&) const;
    void logo (const PaintFrame&) const;
    void name (const PaintFrame&) const;
    void activityLight (const PaintFrame&) const;
    void activityCaption (const PaintFrame&) const;

    /** Asks where to save, then saves there and says so if that fails. */
    void chooseWhereToSave();

    EditorHost& host;
    juce::TextButton saveTabButton{ "SAVE TAB" }, copyTabButton{ "COPY TAB" }, clearTabButton{ "CLEAR TAB" };
    std::unique_ptr<juce::FileChooser> chooser; // open while the chooser is shown

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Header)
};

} // namespace fretlumen
