#pragma once
// A world whose sound goes to a null output the test can read back.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioRuntime.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioOutput.h"
#include "tests/support/EngineFixture.h"

class AudioFixture : public EngineFixture {
protected:
    AudioFixture() : output(std::make_shared<NullAudioOutput>()) {
        RegisterAudioTypes();
        AudioRuntime::UseOutput(output);
    }
    ~AudioFixture() override {
        engine.reset();
        AudioRuntime::UseOutput(nullptr);
    }

    // A steady mono tone at 1 kHz.
    static std::shared_ptr<const AudioClip> Tone(const std::string& name, double seconds) {
        return AudioClip::Create(name, 1, 1000,
                                 std::vector<float>(static_cast<size_t>(seconds * 1000), 0.5f))
            .value();
    }

    // The events of one kind, as "voice clip group" lines.
    std::vector<std::string> Events(AudioEventType type) const {
        std::vector<std::string> out;
        for (const AudioEvent& e : output->Events())
            if (e.type == type) out.push_back(e.voiceName + " " + e.clip + " " + e.group);
        return out;
    }

    std::shared_ptr<NullAudioOutput> output;
};
