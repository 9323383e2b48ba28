#include "editor/EditorLookAndFeel.h"

namespace fretlumen
{

// Each size is JUCE's own rule applied to the control's height at the design size, then
// scaled: at the design size every control looks exactly as JUCE draws it.

juce::Font EditorLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return fontOfHeight (juce::jmin (15.0f, designHeight (box.getHeight()) * 0.85f) * scale);
}

juce::Font EditorLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return fontOfHeight (juce::jmin (16.0f, designHeight (buttonHeight) * 0.6f) * scale);
}

juce::Font EditorLookAndFeel::getPopupMenuFont()
{
    return fontOfHeight (17.0f * scale);
}

juce::Font EditorLookAndFeel::getLabelFont (juce::Label& label)
{
    // Only the sliders' number boxes are labels of their own; a combo box sets its label's font.
    if (dynamic_cast<juce::Slider*> (label.getParentComponent()) != nullptr)
        return fontOfHeight (15.0f * scale);

    return LookAndFeel_V4::getLabelFont (label);
}

void EditorLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const float fontSize = juce::jmin (15.0f, designHeight (button.getHeight()) * 0.75f) * scale;
    const float tickWidth = fontSize * 1.1f;

    drawTickBox (g, button, 4.0f * scale, ((float)button.getHeight() - tickWidth) * 0.5f, tickWidth, tickWidth,
                 button.getToggleState(), button.isEnabled(), highlighted, down);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (fontOfHeight (fontSize));

    if (!button.isEnabled())
        g.setOpacity (0.5f);

    g.drawFittedText (button.getButtonText(),
                      button.getLocalBounds()
                          .withTrimmedLeft (juce::roundToInt (tickWidth) + juce::roundToInt (10.0f * scale))
                          .withTrimmedRight (juce::roundToInt (2.0f * scale)),
                      juce::Justification::centredLeft, 10);
}

} // namespace fretlumen
