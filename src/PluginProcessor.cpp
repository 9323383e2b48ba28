#include "PluginProcessor.h"
#include "PluginEditor.h"

FretlumenProcessor::FretlumenProcessor()
    : AudioProcessor (BusesProperties().withOutput ("Silent output", juce::AudioChannelSet::stereo(), true)),
      parameterState (*this, nullptr, "FRETLUMEN", layout())
{
}

FretlumenProcessor::~FretlumenProcessor() = default;

const juce::String FretlumenProcessor::getName() const { return "FRETLUMEN"; }
void FretlumenProcessor::prepareToPlay (double, int) {}
void FretlumenProcessor::releaseResources() {}
void FretlumenProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) { buffer.clear(); }
double FretlumenProcessor::getTailLengthSeconds() const { return 0.0; }
bool FretlumenProcessor::acceptsMidi() const { return true; }
bool FretlumenProcessor::producesMidi() const { return false; }
juce::AudioProcessorEditor* FretlumenProcessor::createEditor() { return new FretlumenEditor (*this); }
bool FretlumenProcessor::hasEditor() const { return true; }
int FretlumenProcessor::getNumPrograms() { return 1; }
int FretlumenProcessor::getCurrentProgram() { return 0; }
void FretlumenProcessor::setCurrentProgram (int) {}
const juce::String FretlumenProcessor::getProgramName (int) { return {}; }
void FretlumenProcessor::changeProgramName (int, const juce::String&) {}
void FretlumenProcessor::getStateInformation (juce::MemoryBlock&) {}
void FretlumenProcessor::setStateInformation (const void*, int) {}
bool FretlumenProcessor::isBusesLayoutSupported (const BusesLayout&) const { return true; }

juce::AudioProcessorValueTreeState::ParameterLayout FretlumenProcessor::layout() { return {}; }

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new FretlumenProcessor(); }
