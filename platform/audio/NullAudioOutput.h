#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioOutput.h"

// The output for tests and headless runs: no device, voices advance by app time
// (the delta of each Pump), and every event is kept for inspection. Sound itself
// can still be rendered on demand with AudioSystem::Mix.
class NullAudioOutput final : public AudioOutput {
public:
    explicit NullAudioOutput(AudioFormat format = {22050, 1}) : format_(format) {}

    AudioFormat Format() const override { return format_; }
    const char* Name() const override { return "null"; }
    void Exchange(AudioMixFrame& frame) override;
    void Record(const AudioEvent& event) override { events_.push_back(event); }

    const std::vector<AudioEvent>& Events() const { return events_; }
    // Each event through ToString, for one expected vector per test.
    std::vector<std::string> EventLines() const;
    void ClearEvents() { events_.clear(); }

private:
    AudioFormat format_;
    std::vector<AudioEvent> events_;
};
