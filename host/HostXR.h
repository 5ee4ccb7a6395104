#pragma once
// The simulated phone in the host: picks the room (--room), seeds it (--seed), hands it to the
// AR platform, walks it from the keyboard and mouse in a window (W/A/S/D walk, Q/E lower and
// raise, the right button held turns, Shift is faster), records or replays its path
// (--record-pose, --replay-pose), carries out the scripts' device commands, and prints the
// tracking trace. Main thread only.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "host/Options.h"
#include "platform/engine/Result.h"

class Engine;
class SimDevice;

class HostXR {
public:
    HostXR();
    ~HostXR();

    // Loads the room and attaches the device; an error text when the options cannot be met.
    std::string Start(const HostOptions& options);
    // After each frame: the window's walking controls, the recorded path, scripted drags and
    // the trace line.
    void AfterFrame(double time, double deltaTime, bool windowed, glm::vec2 turnPixels);

    // Script commands: move, walk, turn, look, shake, light, force, clear, drag, session.
    Result<void> Command(const std::vector<std::string>& words);
    bool busy() const;
    // Whether this frame is drawn: the camera images are rendered only for drawn frames (and
    // caught up on demand, for a screenshot of a frame that was not drawn).
    void SetDrawing(bool drawing);
    void CatchUpImage();
    std::string trackingState() const;

    SimDevice* device() { return device_.get(); }

private:
    std::shared_ptr<SimDevice> device_;
    bool imagesWanted_ = false;
    bool trace_ = false;
    std::string lastTrace_;
    std::ofstream record_;
    struct Drag {
        glm::vec2 from{0}, to{0};
        double seconds = 0;
        double start = -1;
        bool began = false;
    };
    std::vector<Drag> drags_;
    double time_ = 0;
};
