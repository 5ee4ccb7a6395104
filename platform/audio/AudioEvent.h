#pragma once

#include <cstdint>
#include <string>

enum class AudioEventType {
    Play,  // a voice started (or restarted, or resumed through Play)
    Stop,  // stopped by the app, or released while sounding
    Pause,
    UnPause,
    End,             // a non-looping voice ran off the end of its clip
    ListenerPause,   // global pause on
    ListenerResume,  // global pause off
    Count
};

const char* ToString(AudioEventType type);

// One change of what is sounding, stamped with the app time of the frame it
// happened in. Listener events leave the voice fields empty.
struct AudioEvent {
    AudioEventType type = AudioEventType::Play;
    double appTime = 0;
    std::uint32_t voice = 0;
    std::string voiceName;
    std::string clip;
    std::string group;  // empty: the default output
    float volume = 0;   // the voice's own volume
    float gain = 0;     // volume through the group chain and mute
    double time = 0;    // play position in seconds at the event
    bool loop = false;
};

// "1.500 Play Audio-click clip=click group=Buttons volume=1 gain=0.5 time=0"
std::string ToString(const AudioEvent& event);
