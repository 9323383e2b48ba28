// The reference an idle editor is measured against: a JUCE window of the editor's size
// whose 60 Hz timer does nothing (or, with --fill, repaints one solid fill each tick).
// Built on request only (target fretlumen_poll_reference), by bench/cpu/editor_cpu.sh.

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
class Polling final : public juce::Component, private juce::Timer
{
public:
    explicit Polling (bool repaintEveryTick) : fill (repaintEveryTick)
    {
        setOpaque (true);
        setSize (1120, 760);
        startTimerHz (60);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xFF111415u)); }

private:
    void timerCallback() override
    {
        if (fill)
            repaint();
    }

    const bool fill;
};

class Window final : public juce::DocumentWindow
{
public:
    explicit Window (bool fill) : DocumentWindow ("FRETLUMEN poll reference", juce::Colours::black, allButtons)
    {
        setUsingNativeTitleBar (true);
        setContentOwned (new Polling (fill), true);
        setVisible (true);
    }

    void closeButtonPressed() override { juce::JUCEApplication::quit(); }
};

class App final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "FRETLUMEN poll reference"; }
    const juce::String getApplicationVersion() override { return "1"; }

    void initialise (const juce::String& commandLine) override
    {
        window = std::make_unique<Window> (commandLine.contains ("--fill"));
    }

    void shutdown() override { window.reset(); }

private:
    std::unique_ptr<Window> window;
};
} // namespace

START_JUCE_APPLICATION (App)
