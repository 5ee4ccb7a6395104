#pragma once
// Where the simulated phone is and how it moves: a position, a heading (yaw) and a pitch, moved
// by scripted motions (one at a time, each over a time), by the person at the keyboard and
// mouse, or by a recorded path played back. Shaking adds a fast tremor on top. All of it is a
// function of app time, so the same commands at the same times give the same poses.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/xr/XRTypes.h"

struct SimPoseSample {
    double time = 0;
    glm::vec3 position{0};
    float yaw = 0, pitch = 0;  // degrees
};

class SimMotion {
public:
    void Place(glm::vec3 position, float yaw, float pitch);

    // Scripted motions, queued; each starts when the one before has ended.
    void MoveTo(glm::vec3 target, double seconds);
    void WalkTo(glm::vec3 target, double seconds);  // a move with a walker's gentle bob
    void TurnTo(float yaw, float pitch, double seconds);
    void TurnBy(float yawDelta, float pitchDelta, double seconds);
    void LookAt(glm::vec3 point, double seconds);
    void Shake(double seconds);
    bool busy() const { return active_.has_value() || !queue_.empty(); }

    // Keyboard and mouse: move in the heading's frame (x right, z forward, y up), metres per
    // second, and turn by degrees this frame.
    void Drive(glm::vec3 velocity, float yawDelta, float pitchDelta, double deltaTime);
    // The room's walls: the floor outline in (x, z); the phone keeps `margin` from every wall,
    // sliding along one it walks into. Empty: no walls. A replayed path is played as recorded.
    void SetWalls(std::vector<glm::vec2> outline, float margin = 0.15f);

    // Playback of a recorded path: the pose follows the samples by app time.
    void Replay(std::vector<SimPoseSample> path);
    bool replaying() const { return !replay_.empty(); }

    // Advances to `time`; returns the pose.
    Pose Advance(double time);
    Pose pose() const { return pose_; }
    SimPoseSample sample() const { return {time_, position_, yaw_, pitch_}; }

    static glm::quat Rotation(float yaw, float pitch);
    // Reads and writes the text form: one "time x y z yaw pitch" line per frame.
    static bool ReadPath(const std::string& path, std::vector<SimPoseSample>& out,
                         std::string& error);
    static std::string FormatSample(const SimPoseSample& s);

private:
    enum class Kind { Move, Walk, Turn, Look, Shake };
    struct Motion {
        Kind kind;
        glm::vec3 target{0};
        float yaw = 0, pitch = 0;
        double seconds = 0;
        double start = 0;
        glm::vec3 fromPosition{0};
        float fromYaw = 0, fromPitch = 0;
    };
    void Begin(Motion& m);
    bool Inside(glm::vec2 p) const;
    void KeepInside(glm::vec3 before);

    glm::vec3 position_{0, 1.4f, 0};
    float yaw_ = 0, pitch_ = -30;
    double time_ = 0;
    std::deque<Motion> queue_;
    std::optional<Motion> active_;
    std::vector<SimPoseSample> replay_;
    std::vector<glm::vec2> walls_;
    float wallMargin_ = 0.15f;
    Pose pose_;
};
