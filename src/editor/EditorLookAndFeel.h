#pragma once

// The look of the editor's controls: JUCE's V4 look with its text sized as at the
// design size and then scaled with the window, so the controls grow and shrink with
// the painted picture.

#include <juce_gui_basics/juce_gui_basics.h>

namespace fretlumen
{

/** A font of this height; the one place that knows how each JUCE version builds one. */
inline juce::Font fontOfHeight (float height)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font (juce::FontOptions (height));
#else
    return juce::Font (height);
#endif
}

class EditorLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    /** Window size over design size; the editor sets it before it lays out the controls. */
    void setScale (float newScale) { scale = newScale; }

    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getLabelFont (juce::Label&) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

private:
    /** A height of the control at the design size. */
    float designHeight (int pixels) const { return (float)pixels / scale; }

    float scale = 1.0f;
};

} // namespace fretlumen
