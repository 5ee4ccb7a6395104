/*
 * Works out the phone's pose for a given app time from queued motions, live input or a recorded
 * path. Commands append to a queue, and Advance takes the front one, lets Begin fix its start
 * state, then eases from start to goal on each call until its time is up. Drive changes the same
 * position and heading directly, so its effect reaches the pose at the next Advance. A loaded path
 * takes precedence over the queue and skips the wall checks. Bob and shake are added only to the
 * resulting pose, never to the stored position, so they leave no drift.
 */
#include "platform/xr/sim/SimMotion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {
// Clamping makes a late frame land exactly on the goal. The slope is zero at both ends, so motions
// start and stop gently: 0.25 gives 0.156, 0.5 gives 0.5.
float Smooth(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return static_cast<float>(t * t * (3 - 2 * t));
}
// Result lies in [-180, 180). fmod keeps the sign of its input, so a negative remainder is lifted
// by a full turn first: 270 becomes -90.
float WrapDegrees(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0) a += 360.0f;
    return a - 180.0f;
}
}  // namespace

glm::quat SimMotion::Rotation(float yaw, float pitch) {
    // Yaw about +y (0 looks along +z), then pitch about the local x (positive looks up).
    return glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)) *
           glm::angleAxis(glm::radians(-pitch), glm::vec3(1, 0, 0));
}

// Drops queued and running motions and refreshes the pose at once, so pose() is right before the
// next Advance.
void SimMotion::Place(glm::vec3 position, float yaw, float pitch) {
    position_ = position;
    yaw_ = yaw;
    pitch_ = std::clamp(pitch, -89.0f, 89.0f);
    queue_.clear();
    active_.reset();
    pose_ = {position_, Rotation(yaw_, pitch_)};
}

void SimMotion::MoveTo(glm::vec3 target, double seconds) {
    queue_.push_back({Kind::Move, target, 0, 0, seconds});
}
void SimMotion::WalkTo(glm::vec3 target, double seconds) {
    queue_.push_back({Kind::Walk, target, 0, 0, seconds});
}
void SimMotion::TurnTo(float yaw, float pitch, double seconds) {
    queue_.push_back({Kind::Turn, {}, yaw, pitch, seconds});
}
void SimMotion::TurnBy(float yawDelta, float pitchDelta, double seconds) {
    // Relative turns resolve against the heading at the moment they begin (Look does the same).
    Motion m{Kind::Turn, {}, yawDelta, pitchDelta, seconds};
    // NaN marks the turn as relative until Begin replaces it with the real starting yaw.
    m.fromYaw = NAN;
    queue_.push_back(m);
}
void SimMotion::LookAt(glm::vec3 point, double seconds) {
    queue_.push_back({Kind::Look, point, 0, 0, seconds});
}
void SimMotion::Shake(double seconds) {
    queue_.push_back({Kind::Shake, {}, 0, 0, seconds});
}

// Runs when the motion becomes active, not when it is queued, so it starts from wherever the
// earlier motions ended.
void SimMotion::Begin(Motion& m) {
    m.start = time_;
    // Must be read before fromYaw is overwritten below, which erases the mark.
    const bool relative = m.kind == Kind::Turn && std::isnan(m.fromYaw);
    m.fromPosition = position_;
    m.fromYaw = yaw_;
    m.fromPitch = pitch_;
    if (relative) {
        m.yaw = yaw_ + m.yaw;
        m.pitch = pitch_ + m.pitch;
    }
    if (m.kind == Kind::Look) {
        glm::vec3 d = m.target - position_;
        // Yaw 0 is along +z, hence x before z: an offset of (1, 1, 0) gives yaw 90 and pitch 45.
        m.yaw = glm::degrees(std::atan2(d.x, d.z));
        m.pitch = glm::degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
    }
    // Going from 350 to 10 gives a goal of 370, a 20 degree turn; stored yaw may therefore leave
    // 0..360.
    if (m.kind == Kind::Turn || m.kind == Kind::Look) {
        // Absolute headings take the short way round; relative turns go as far as asked.
        if (!relative) m.yaw = m.fromYaw + WrapDegrees(m.yaw - m.fromYaw);
        m.pitch = std::clamp(m.pitch, -89.0f, 89.0f);
    }
}

void SimMotion::SetWalls(std::vector<glm::vec2> outline, float margin) {
    walls_ = std::move(outline);
    wallMargin_ = margin;
}

bool SimMotion::Inside(glm::vec2 p) const {
    if (walls_.size() < 3) return true;
    bool in = false;
    for (size_t i = 0, j = walls_.size() - 1; i < walls_.size(); j = i++) {
        const glm::vec2 a = walls_[i], b = walls_[j];
        // Even-odd test: each edge crossed by a ray towards +x flips the result. The first
        // condition also rules out edges with equal y, which would divide by zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
        // Closer to this wall than the margin counts as in it.
        const glm::vec2 ab = b - a;
        // Nearest point on the wall segment, as a fraction clamped to its ends; the floor on the
        // divisor covers repeated outline points.
        const float t =
            glm::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-9f), 0.f, 1.f);
        if (glm::distance(p, a + t * ab) < wallMargin_) return false;
    }
    return in;
}

// A step that would take the phone into a wall keeps what of it runs along the wall.
void SimMotion::KeepInside(glm::vec3 before) {
    // A phone that starts outside the walls (or in one) is left free to walk in.
    if (Inside({position_.x, position_.z}) || !Inside({before.x, before.z})) return;
    // Tries keeping the x step alone, then the z step alone, and otherwise cancels both. Height is
    // never changed.
    if (Inside({position_.x, before.z}))
        position_.z = before.z;
    else if (Inside({before.x, position_.z}))
        position_.x = before.x;
    else
        position_.x = before.x, position_.z = before.z;
}

void SimMotion::Drive(glm::vec3 velocity, float yawDelta, float pitchDelta, double deltaTime) {
    const glm::vec3 before = position_;
    yaw_ += yawDelta;
    pitch_ = std::clamp(pitch_ + pitchDelta, -89.0f, 89.0f);
    // Only yaw turns the velocity, so looking up or down does not alter walking speed.
    glm::quat heading = glm::angleAxis(glm::radians(yaw_), glm::vec3(0, 1, 0));
    position_ += heading * glm::vec3(velocity.x, 0, velocity.z) * static_cast<float>(deltaTime);
    position_.y = std::clamp(position_.y + velocity.y * static_cast<float>(deltaTime), 0.2f, 2.4f);
    KeepInside(before);
}

// Samples must be in time order, because Advance searches them by bisection. An empty path ends
// playback and leaves the phone where it is.
void SimMotion::Replay(std::vector<SimPoseSample> path) {
    replay_ = std::move(path);
    queue_.clear();
    active_.reset();
}

Pose SimMotion::Advance(double time) {
    time_ = time;
    glm::vec3 tremor(0);
    float tremorYaw = 0, tremorPitch = 0;
    if (!replay_.empty()) {
        auto next = std::lower_bound(replay_.begin(), replay_.end(), time,
                                     [](const SimPoseSample& s, double t) { return s.time < t; });
        // Past the end the last sample holds; before the first, both ends are the first sample and
        // the fraction becomes 1.
        if (next == replay_.end()) --next;
        const SimPoseSample* a = &*next;
        const SimPoseSample* b = a;
        // Between samples, a is the earlier and b the later: times 1 and 2 at 1.25 give a fraction
        // of 0.25.
        if (next != replay_.begin() && next->time > time) a = &*(next - 1);
        float f =
            b->time > a->time ? static_cast<float>((time - a->time) / (b->time - a->time)) : 1.0f;
        f = std::clamp(f, 0.0f, 1.0f);
        position_ = glm::mix(a->position, b->position, f);
        yaw_ = a->yaw + WrapDegrees(b->yaw - a->yaw) * f;
        pitch_ = glm::mix(a->pitch, b->pitch, f);
    } else {
        // At most one motion begins per call, so the next one starts at the Advance after the one
        // that finished its predecessor.
        if (!active_ && !queue_.empty()) {
            active_ = queue_.front();
            queue_.pop_front();
            Begin(*active_);
        }
        if (active_) {
            Motion& m = *active_;
            // A duration of zero or less completes within this call.
            const double t = m.seconds > 0 ? (time - m.start) / m.seconds : 1.0;
            const float s = Smooth(t);
            switch (m.kind) {
                case Kind::Move:
                case Kind::Walk: {
                    const glm::vec3 before = position_;
                    // Computed from the fixed start rather than the last position, so a move held
                    // by a wall still ends on time, possibly short of its target.
                    position_ = glm::mix(m.fromPosition, m.target, s);
                    KeepInside(before);
                    if (m.kind == Kind::Walk && t < 1)
                        tremor.y = 0.015f *
                                   static_cast<float>(std::sin((time - m.start) * 2 * M_PI * 1.8));
                    break;
                }
                case Kind::Turn:
                case Kind::Look:
                    yaw_ = glm::mix(m.fromYaw, m.yaw, s);
                    pitch_ = glm::mix(m.fromPitch, m.pitch, s);
                    break;
                case Kind::Shake:
                    // Each axis has its own frequency, so they do not swing in step; the phase
                    // depends only on time since the start, which keeps shakes repeatable.
                    if (t < 1) {
                        const double w = (time - m.start) * 2 * M_PI;
                        tremor =
                            glm::vec3(std::sin(w * 11), std::sin(w * 13 + 1), std::sin(w * 7 + 2)) *
                            0.05f;
                        tremorYaw = 9.0f * static_cast<float>(std::sin(w * 12));
                        tremorPitch = 7.0f * static_cast<float>(std::sin(w * 9 + 0.5));
                    }
                    break;
            }
            if (t >= 1) active_.reset();
        }
    }
    // Pitch is clamped again because the tremor can add up to 7 degrees to an already steep view.
    pose_ = {position_ + tremor,
             Rotation(yaw_ + tremorYaw, std::clamp(pitch_ + tremorPitch, -89.0f, 89.0f))};
    return pose_;
}

// On a bad line, out keeps the samples read before it, so use it only when this returns true.
// Equal times are accepted, and text after the sixth number is ignored.
bool SimMotion::ReadPath(const std::string& path, std::vector<SimPoseSample>& out,
                         std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the pose file " + path;
        return false;
    }
    out.clear();
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        SimPoseSample s;
        if (!(words >> s.time >> s.position.x >> s.position.y >> s.position.z >> s.yaw >>
              s.pitch) ||
            !std::isfinite(s.time) || (!out.empty() && s.time < out.back().time)) {
            error = "pose file " + path + " line " + std::to_string(number) +
                    ": expected 'time x y z yaw pitch' with times in order";
            return false;
        }
        out.push_back(s);
    }
    if (out.empty()) {
        error = "pose file " + path + " holds no poses";
        return false;
    }
    return true;
}

// Field order matches what ReadPath expects; times are rounded to 0.1 ms.
std::string SimMotion::FormatSample(const SimPoseSample& s) {
    char text[160];
    std::snprintf(text, sizeof text, "%.4f %.4f %.4f %.4f %.3f %.3f", s.time, s.position.x,
                  s.position.y, s.position.z, s.yaw, s.pitch);
    return text;
}
