// Host scripts: parsed whole, then stepped as the host does, against hooks that do nothing.
#include <vector>

#include "host/Script.h"
#include "tests/fuzz/FuzzTargets.h"

int FuzzScript(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Script script;
    // Most random text may end here; refusal is a valid result as long as it carries a message.
    if (Result<void> loaded = script.LoadText(text); !loaded) {
        FuzzCheck(!loaded.error().empty(), "a refused script must say why");
        return 0;
    }
    ScriptHooks hooks;
    // Taps and screenshots report an error, so a script that depends on one meets the failure
    // path.
    hooks.tap = [](const std::string&) -> Result<void> { return Error{"no such element"}; };
    hooks.currentSection = [] { return std::string("Loading"); };
    hooks.screenshot = [](const std::string&) -> Result<void> { return Error{"no rendering"}; };
    hooks.setPaused = [](bool) {};
    const std::vector<std::string> log = {"a logged line"};
    double time = 0;
    // Bounds scripts that would wait for ever: 200 steps of half a second, the last at time 99.5.
    // A script still running then is not a failure.
    for (int frame = 0; frame < 200; ++frame, time += 0.5) {
        const Script::State state = script.Step(time, log, hooks);
        if (state == Script::State::Failed) {
            FuzzCheck(!script.failure().empty(), "a failed script must say why");
            break;
        }
        if (state == Script::State::Finished) break;
    }
    return 0;
}
