#pragma once

// A processor with its editor, driven the way a user and a host drive them:
// MIDI into processBlock, clicks and choices on the controls, host parameter
// changes, then a refresh pass by hand (no message loop runs the timer).

#include "EditorAccess.h"

#include <gtest/gtest.h>

#include <vector>
#include <memory>

#if JUCE_LINUX || JUCE_WINDOWS
// JUCE's own message-queue step (Linux and Windows); lets a test deliver asynchronous
// notifications such as a button click posted by triggerClick(). JUCE 7.0.6
// moved it into juce::detail.
#if JUCE_VERSION >= 0x070006
namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail
namespace juceMessageQueue = juce::detail;
#else
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce
namespace juceMessageQueue = juce;
#endif
#endif

/** Counts every value change and gesture that reaches the host. */
struct HostWrites final : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override { ++values; }
    void parameterGestureChanged (int, bool) override { ++gestures; }

    int values = 0;
    int gestures = 0;
};

class EditorTest : public ::testing::Test
{
protected:
    using A = FretlumenEditorTestAccess;

    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 256;

    EditorTest()
    {
        processor.prepareToPlay (sampleRate, blockSize);
        editor = std::make_unique<FretlumenEditor> (processor);
    }

    ~EditorTest() override
    {
        for (auto* p : processor.getParameters())
            p->removeListener (&writes);

        editor.reset(); // the host destroys the editor before the processor
    }

    //==============================================================================
    void play (const juce::MidiBuffer& midi)
    {
        juce::AudioBuffer<float> audio (2, blockSize);
        auto events = midi;
        processor.processBlock (audio, events);
    }

    void press (const std::vector<int>& notes, int channel = 1)
    {
        juce::MidiBuffer midi;

        for (int n : notes)
            midi.addEvent (juce::MidiMessage::noteOn (channel, n, (juce::uint8)100), 0);

        play (midi);
    }

    void release (const std::vector<int>& notes, int channel = 1)
    {
        juce::MidiBuffer midi;

        for (int n : notes)
            midi.addEvent (juce::MidiMessage::noteOff (channel, n), 0);

        play (midi);
    }

    /** One refresh pass, as the 60 Hz timer would run it. */
    void tick() { A::refresh (*editor); }

    /** Delivers pending asynchronous messages (posted clicks, combo-box changes). */
    static void deliverMessages()
    {
#if JUCE_LINUX || JUCE_WINDOWS
        static constexpr int enough = 1000; // bounds the loops should something keep posting

        // First until a marker posted behind them has run: JUCE's queue keeps its order.
        // An empty system queue is no proof: on Windows, JUCE wakes the system queue only
        // for the first message of a batch, and the timer thread may have queued one and
        // not yet woken it. Then whatever the handlers posted in turn.
        const auto delivered = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([delivered] { *delivered = true; });

        for (int i = 0; i < enough && !*delivered; ++i)
            juceMessageQueue::dispatchNextMessageOnSystemQueue (false);

        for (int i = 0; i < enough && juceMessageQueue::dispatchNextMessageOnSystemQueue (true); ++i)
        {
        }
#endif
    }

    /** A mouse click on a button: the framework posts it, then handles it. */
    void click (juce::Button& button)
    {
        button.triggerClick();
        deliverMessages();
    }

    /** The user picks an item from a combo box's menu. */
    void choose (juce::ComboBox& box, int id)
    {
        box.setSelectedId (id);
        deliverMessages();
    }

    /** The user drags or types a slider to a value. */
    void drag (juce::Slider& slider, double value)
    {
        slider.setValue (value, juce::sendNotificationSync);
    }

    //==============================================================================
    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
                ranged != nullptr && ranged->paramID == id)
                return *ranged;

        ADD_FAILURE() << "no parameter " << id;
        return *dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[0]);
    }

    /** A host (automation, project load) sets a parameter's plain value. */
    void hostSets (const juce::String& id, float plainValue)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
    }

    /** From here on, count what the editor writes to the parameters. */
    void watchWrites()
    {
        for (auto* p : processor.getParameters())
            p->addListener (&writes);
    }

    FretlumenProcessor processor;
    std::unique_ptr<FretlumenEditor> editor;
    HostWrites writes;
};
