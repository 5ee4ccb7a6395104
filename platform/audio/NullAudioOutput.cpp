/*
 * Plays voices by arithmetic alone, moving each clip on by the frame's time delta.
 */
#include "platform/audio/NullAudioOutput.h"

#include "platform/audio/AudioClip.h"

void NullAudioOutput::Exchange(AudioMixFrame& frame) {
    if (frame.paused || frame.deltaTime <= 0) return;
    // Half a second on a 22050 Hz clip moves its cursor by 11025.
    for (detail::VoiceMix& voice : frame.voices)
        if (voice.clip) detail::AdvanceVoice(voice, frame.deltaTime * voice.clip->Frequency());
}

std::vector<std::string> NullAudioOutput::EventLines() const {
    std::vector<std::string> lines;
    lines.reserve(events_.size());
    for (const AudioEvent& event : events_) lines.push_back(ToString(event));
    return lines;
}
