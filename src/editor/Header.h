#pragma once

// The header: the window's background and dividers, the logo and the name, the MIDI
// activity light, and the buttons that copy or forget the tab of what was played.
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

private:
    friend struct ::FretlumenEditorTestAccess; // lets tests press the buttons

    void background (const PaintFrame&) const;
    void dividers (const PaintFrame&) const;
    void logo (const PaintFrame&) const;
    void name (const PaintFrame&) const;
    void activityLight (const PaintFrame&) const;
    void activityCaption (const PaintFrame&) const;

    EditorHost& host;
    juce::TextButton copyTabButton{ "COPY TAB" }, clearTabButton{ "CLEAR TAB" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Header)
};

} // namespace fretlumen
