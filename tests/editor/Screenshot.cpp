// Opens the editor in a desktop window, as the standalone app shows it, plays a chord
// into the processor and saves a picture of the window with ImageMagick's `import`.
// Needs an X display whose window-manager atoms exist: scripts/screenshot.sh makes them on its
// own Xvfb. On a bare X server (plain xvfb-run) JUCE 7 names its window's properties by atom 0
// and X ends the program with BadAtom.
//
//   fretlumen_screenshot <output.png> [WIDTH HEIGHT] [--instrument NAME] [--set ID=VALUE]... [--chord N,N,...]
//                        [--paint]
//
// With a size the editor is given that size once open, as a host sizes its window.
// --instrument chooses one (bass, guitar7, ...) with its standard tuning, as the menu does;
// --set gives a parameter a plain value before the editor opens (--set capo=2);
// --chord holds those notes instead of the A minor 7 and its fading passing note;
// --paint saves the editor as it paints itself, without the window's frame, on a clock
// that stands still between the steps: the same settings give the same pixels.

#include "editor/PluginEditor.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <memory>
#include <optional>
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

struct Options
{
    juce::File output;
    int width = 0, height = 0;
    std::optional<fretlumen::Instrument> instrument;
    std::vector<std::pair<juce::String, float>> settings;
    std::vector<int> chord;
    bool paint = false;
};

// The still clock of --paint: each step moves it on by the step's time.
double stillTime = 1000.0;
double stillClock()
{
    return stillTime;
}

/** Plays a few steps on a timer, then takes the picture and ends the message loop. */
class Screenshot final : private juce::Timer
{
public:
    explicit Screenshot (Options o) : options (std::move (o))
    {
        if (options.paint)
            processor.clock = &stillClock;

        if (options.instrument.has_value())
            processor.setInstrument (*options.instrument);

        for (const auto& [id, value] : options.settings)
            for (auto* p : processor.getParameters())
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
                    ranged != nullptr && ranged->paramID == id)
                    ranged->setValueNotifyingHost (ranged->convertTo0to1 (value));

        processor.prepareToPlay (48000.0, blockSize);
        editor.reset (static_cast<FretlumenEditor*> (processor.createEditor()));

        if (options.paint)
            editor->clock = [] { return stillClock(); };

        if (options.width > 0 && options.height > 0)
            editor->setSize (options.width, options.height);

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
        stillTime += stepMs;

        if (step == 2 && !options.chord.empty())
            play (options.chord, true);
        else if (step == 2) // A minor seven, which also reads as C6 over A
            play ({ 45, 52, 55, 60, 64 }, true);
        else if (step == 4 && options.chord.empty()) // a passing note, released so that it fades
            play ({ 69 }, true);
        else if (step == 6 && options.chord.empty())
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

        if (options.paint)
        {
            // The still clock stops here, so that the timer's passes paint what this one does.
            const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
            options.output.deleteFile();
            juce::FileOutputStream stream (options.output);
            juce::PNGImageFormat png;
            succeeded = stream.openedOk() && png.writeImageToStream (image, stream);
        }
        else if (auto* peer = window->getPeer())
        {
            const auto windowId = "0x" + juce::String::toHexString ((juce::pointer_sized_int)peer->getNativeHandle());
            juce::ChildProcess import;
            succeeded =
                import.start (juce::StringArray{ "import", "-window", windowId, options.output.getFullPathName() }) &&
                import.waitForProcessToFinish (importTimeoutMs) && import.getExitCode() == 0;
        }

        juce::MessageManager::getInstance()->stopDispatchLoop();
    }

    static constexpr int blockSize = 256;
    static constexpr int stepMs = 100;
    static constexpr int importTimeoutMs = 20000;

    Options options;
    FretlumenProcessor processor;
    std::unique_ptr<FretlumenEditor> editor;
    std::unique_ptr<ProductWindow> window;
    int step = 0;
};

/** The options of the command line, or none when they make no sense. */
std::optional<Options> parse (int argc, char** argv)
{
    if (argc < 2)
        return std::nullopt;

    Options o;
    o.output = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[1]));
    int i = 2;

    if (argc >= 4 && juce::String (argv[2]).containsOnly ("0123456789"))
    {
        o.width = std::atoi (argv[2]);
        o.height = std::atoi (argv[3]);
        i = 4;
    }

    for (; i < argc; ++i)
    {
        const juce::String arg (argv[i]);

        if (arg == "--paint")
            o.paint = true;
        else if (arg == "--instrument" && i + 1 < argc)
        {
            o.instrument = fretlumen::instrumentNamed (argv[++i]);

            if (!o.instrument.has_value())
                return std::nullopt;
        }
        else if (arg == "--set" && i + 1 < argc && juce::String (argv[i + 1]).contains ("="))
        {
            const juce::String setting (argv[++i]);
            o.settings.emplace_back (setting.upToFirstOccurrenceOf ("=", false, false),
                                     setting.fromFirstOccurrenceOf ("=", false, false).getFloatValue());
        }
        else if (arg == "--chord" && i + 1 < argc)
        {
            for (const auto& note : juce::StringArray::fromTokens (juce::String (argv[++i]), ",", ""))
                o.chord.push_back (note.getIntValue());
        }
        else
            return std::nullopt;
    }

    return o;
}

} // namespace

int main (int argc, char** argv)
{
    auto options = parse (argc, argv);

    if (!options.has_value())
        return 2;

    juce::ScopedJuceInitialiser_GUI juce;
    bool succeeded = false;
    {
        Screenshot screenshot (std::move (*options));
        juce::MessageManager::getInstance()->runDispatchLoop();
        succeeded = screenshot.succeeded;
    }
    return succeeded ? 0 : 1;
}
