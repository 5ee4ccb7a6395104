/*
 * Formats audio events as single log lines, time and event name first, with the voice's details
 * added for everything but listener events.
 */
#include "platform/audio/AudioEvent.h"

#include <array>
#include <cstdio>

namespace detail {
namespace {

constexpr std::array kEventNames = {"Play", "Stop",          "Pause",         "UnPause",
                                    "End",  "ListenerPause", "ListenerResume"};
// Only the number of names is checked; their order must follow the enum by hand, because ToString
// uses the enum value as the index.
static_assert(kEventNames.size() == static_cast<size_t>(AudioEventType::Count),
              "every AudioEventType needs a name");

// Short, locale-independent numbers so log lines read well in test failures.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

}  // namespace
}  // namespace detail

const char* ToString(AudioEventType type) {
    // A negative value turns into a huge index here, so the single upper bound check catches bad
    // values at both ends.
    const auto index = static_cast<size_t>(type);
    return index < detail::kEventNames.size() ? detail::kEventNames[index] : "?";
}

std::string ToString(const AudioEvent& event) {
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", event.appTime);
    std::string line = std::string(time) + " " + ToString(event.type);
    if (event.type == AudioEventType::ListenerPause || event.type == AudioEventType::ListenerResume)
        return line;
    line += " " + event.voiceName + " clip=" + event.clip;
    // The dash keeps the field filled when a voice plays to the default output.
    line += " group=" + (event.group.empty() ? std::string("-") : event.group);
    line += " volume=" + detail::Number(event.volume) + " gain=" + detail::Number(event.gain);
    line += " time=" + detail::Number(event.time);
    if (event.loop) line += " loop";
    return line;
}
