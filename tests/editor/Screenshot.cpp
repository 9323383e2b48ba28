// Opens the editor in a desktop window, as the standalone app shows it, plays a chord
// into the processor and saves a picture of the window with ImageMagick's `import`.
// Needs an X display (scripts/screenshot.sh runs it under Xvfb).
//
//   fretlumen_screenshot <output.png> [WIDTH HEIGHT]
//
// With a size the editor is given that size once open, as a host sizes its window.

#include "editor/PluginEditor.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

/** The standalone app's kind of window: the product name as title, its own title bar. */
class ProductWindow final : public juce::DocumentWindow
{
public:
    explicit ProductWindow (juce::Component& content)
        : DocumentWindow ("FRETLUMEN", juce::Colour (0xFF111415u),
                          DocumentWindow::minimiseButton | DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (false);
        setContentNonOwned (&content, true);
        setResizable (true, false);
        setTopLeftPosition (40, 40);
        setVisible (true);
    }

    void closeButtonPressed() override { juce::MessageManager::getInstance()->stopDispatchLoop(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProductWindow)
};

/** Plays a few steps on a timer, then takes the picture and ends the message loop. */
class Screenshot final : private juce::Timer
{
public:
    Screenshot (juce::File outputFile, int width, int height) : output (std::move (outputFile))
    {
        processor.prepareToPlay (48000.0, blockSize);
        editor.reset (static_cast<FretlumenEditor*> (processor.createEditor()));

        if (width > 0 && height > 0)
            editor->setSize (width, height);

        window = std::make_unique<ProductWindow> (*editor);
        startTimer (stepMs);
    }

    ~Screenshot() override
    {
        stopTimer();
        window.reset();
        editor.reset(); // before the processor, as a host does
    }

    bool succeeded = false;

private:
    void timerCallback() override
    {
        ++step;

        if (step == 2) // A minor seven, which also reads as C6 over A
            play ({ 45, 52, 55, 60, 64 }, true);
        else if (step == 4) // a passing note, released so that it fades
            play ({ 69 }, true);
        else if (step == 6)
            play ({ 69 }, false);
        else if (step == 7) // 100 ms later: the passing note still fading, the MIDI light still on
            takePicture();
    }

    void play (const std::vector<int>& notes, bool down)
    {
        juce::AudioBuffer<float> audio (2, blockSize);
        juce::MidiBuffer midi;

        for (const int n : notes)
            midi.addEvent (
                down ? juce::MidiMessage::noteOn (1, n, (juce::uint8)100) : juce::MidiMessage::noteOff (1, n), 0);

        processor.processBlock (audio, midi);
    }

    void takePicture()
    {
        stopTimer();

        if (auto* peer = window->getPeer())
        {
            const auto windowId = "0x" + juce::String::toHexString ((juce::pointer_sized_int)peer->getNativeHandle());
            juce::ChildProcess import;
            succeeded = import.start (juce::StringArray{ "import", "-window", windowId, output.getFullPathName() }) &&
                        import.waitForProcessToFinish (importTimeoutMs) && import.getExitCode() == 0;
        }

        juce::MessageManager::getInstance()->stopDispatchLoop();
    }

    static constexpr int blockSize = 256;
    static constexpr int stepMs = 100;
    static constexpr int importTimeoutMs = 20000;

    juce::File output;
    FretlumenProcessor processor;
    std::unique_ptr<FretlumenEditor> editor;
    std::unique_ptr<ProductWindow> window;
    int step = 0;
};

} // namespace

int main (int argc, char** argv)
{
    if (argc != 2 && argc != 4)
        return 2;

    const int width = argc == 4 ? std::atoi (argv[2]) : 0, height = argc == 4 ? std::atoi (argv[3]) : 0;

    juce::ScopedJuceInitialiser_GUI juce;
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[1]));
    bool succeeded = false;
    {
        Screenshot screenshot (output, width, height);
        juce::MessageManager::getInstance()->runDispatchLoop();
        succeeded = screenshot.succeeded;
    }
    return succeeded ? 0 : 1;
}
