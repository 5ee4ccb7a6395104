#pragma once

#include <vector>

#include "platform/audio/AudioEvent.h"
#include "platform/audio/AudioMixing.h"

// What the main thread hands an output once per Pump.
struct AudioMixFrame {
    std::vector<detail::VoiceMix> voices;  // ascending id
    double deltaTime = 0;                  // app seconds since the previous Pump
    bool paused = false;                   // the listener pause
    float volume = 1;                      // the listener volume
};

// Where mixed sound goes. All methods are called on the main thread by
// AudioSystem; an output that renders on another thread keeps its own copy of the
// voices (see SdlAudioOutput).
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    virtual AudioFormat Format() const = 0;
    virtual const char* Name() const = 0;

    // Takes the current voices and returns, in the same frame, how far each has
    // played (`cursor`) and which ran out (`ended`). A voice with `seek` set
    // starts from the cursor the main thread gave it.
    virtual void Exchange(AudioMixFrame& frame) = 0;

    // A change of what is sounding; outputs that keep a log record it.
    virtual void Record(const AudioEvent& event) { (void)event; }
};
