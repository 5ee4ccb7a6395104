/*
 * Simulates an AR phone inside a SimRoom: it moves a pose, judges what the camera would see,
 * decides whether tracking holds, and gives out camera frames, light estimates and depth. Update
 * runs the simulation on each call, but makes a camera frame only when one is due at the
 * configured rate. Within a step the order matters: the pose comes first, SampleView measures
 * brightness and features from it, UpdateTracking judges them, and the plane finder is told the
 * outcome. The measurements live in stats_, which exposure, light estimation and the next step's
 * mapping read back.
 */
#include "platform/xr/sim/SimDevice.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/xr/XRRuntime.h"
#include "platform/xr/sim/SimCameraImage.h"

namespace {
// Rays per frame across the sensor: along the long side, and the short side.
constexpr int kSamplesLong = 24;
constexpr int kSamplesShort = 18;

// Also works with the edges reversed, which turns the rise into a fall: SmoothStep(8, 3, x) gives
// 1 at 3 or below, 0.5 at 5.5 and 0 at 8 or above. The edges must differ.
float SmoothStep(float a, float b, float x) {
    float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Integer hash noise in [-1, 1], the same for the same inputs on every machine.
float HashNoise(uint32_t x, uint32_t y, uint32_t z) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ z * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffu) / 32767.5f - 1.0f;
}
}  // namespace

// The phone is held upright while the sensor is landscape, so the sensor's long side spans the
// vertical view. For 1920 x 1080 the horizontal tangent is 0.5625 of the vertical one.
glm::vec2 SimOptics::HalfTangents() const {
    const float tanY = std::tan(glm::radians(verticalFieldOfView) * 0.5f);
    return {tanY * static_cast<float>(sensor.y) / static_cast<float>(sensor.x), tanY};
}

// Turns an image point into a unit direction in phone space. Image u runs down the phone and v to
// its right, so uv (0, 0) is the top left corner and (1, 0) the bottom left.
glm::vec3 SimOptics::SensorRay(glm::vec2 uv) const {
    const glm::vec2 t = HalfTangents();
    const float x = 2 * uv.y - 1;        // phone right
    const float y = 2 * (1 - uv.x) - 1;  // phone up
    return glm::normalize(glm::vec3(x * t.x, y * t.y, 1));
}

namespace {
// Half tangents of the part of the sensor the screen shows (fills the screen, crops the rest).
glm::vec2 ScreenTangents(const SimOptics& o) {
    const glm::vec2 t = o.HalfTangents();
    const float screenAspect =
        static_cast<float>(o.screen.x) / static_cast<float>(std::max(o.screen.y, 1));
    const float sensorAspect = t.x / t.y;
    // A screen narrower than the sensor keeps the full height and loses the sides: a 0.45 aspect
    // against 0.5625 shows 80 percent of the width. A wider one keeps the width and loses top and
    // bottom.
    if (screenAspect <= sensorAspect) return {t.y * screenAspect, t.y};
    return {t.x, t.x / screenAspect};
}
}  // namespace

glm::mat4 SimOptics::ScreenProjection(float n, float f) const {
    const glm::vec2 s = ScreenTangents(*this);
    return glm::frustum(-s.x * n, s.x * n, -s.y * n, s.y * n, n, f);
}

// Maps screen coordinates, as (x, y, 1), to image coordinates: x drives v, y drives u backwards,
// and su and sv shrink the range to the part shown. The offsets keep the centre fixed, so (0.5,
// 0.5) maps to (0.5, 0.5).
glm::mat4 SimOptics::DisplayMatrix() const {
    const glm::vec2 t = HalfTangents();
    const glm::vec2 s = ScreenTangents(*this);
    const float su = s.x / t.x, sv = s.y / t.y;
    glm::mat4 m(1);
    m[0] = {0, su, 0, 0};
    m[1] = {-sv, 0, 0, 0};
    m[2] = {0.5f + 0.5f * sv, 0.5f - 0.5f * su, 1, 0};
    return m;
}

// Projects as the phone sees, then turns the result by a quarter in clip space, so the top of the
// view lands at the image's left edge, as SensorRay assumes. The product's order matters: the turn
// comes after the projection.
glm::mat4 SimOptics::SensorProjection(float n, float f) const {
    const glm::vec2 t = HalfTangents();
    glm::mat4 full = glm::frustum(-t.x * n, t.x * n, -t.y * n, t.y * n, n, f);
    glm::mat4 roll(1);
    roll[0] = {0, 1, 0, 0};   // phone x becomes image y
    roll[1] = {-1, 0, 0, 0};  // phone y becomes image -x
    return roll * full;
}

SimDevice::SimDevice() {
    auto add = [&](int w, int h, int fps, int cw, int ch, bool depth) {
        configurations_.push_back({{w, h}, fps, fps, {cw, ch}, depth});
    };
    add(640, 480, 30, 640, 480, false);
    add(640, 480, 30, 640, 480, true);
    add(1280, 720, 30, 640, 480, false);
    add(1280, 720, 60, 1280, 720, false);
    add(1280, 720, 30, 1280, 720, true);
    add(1920, 1080, 30, 640, 480, false);
    add(1920, 1080, 60, 1280, 720, false);
    add(1920, 1080, 30, 1280, 720, true);
    current_ = 5;  // the phone starts in its full-size mode, as phones do
    // A fixed seed makes the sampling jitter repeat from run to run.
    Seed(1);
    UpdateOptics();
}

SimDevice::~SimDevice() = default;

void SimDevice::Seed(uint32_t seed) {
    random_.seed(seed);
}

bool SimDevice::LoadRoom(const std::string& roomsFolder, const std::string& name,
                         std::string& error) {
    SimRoom room;
    // A name with a slash or a .json ending is taken as a path; a bare name is looked up in
    // roomsFolder.
    const bool isPath = name.find('/') != std::string::npos || name.ends_with(".json");
    const std::string path = isPath ? name : roomsFolder + "/" + name + ".json";
    if (!room.Load(path, error)) return false;
    UseRoom(std::move(room));
    return true;
}

void SimDevice::UseRoom(SimRoom room) {
    room_ = std::move(room);
    finder_.SetRoom(&room_);
    const auto& d = room_.definition();
    motion_.Place(d.start, d.startYaw, d.startPitch);
    motion_.SetWalls(d.floor);
    pose_ = motion_.pose();
    havePose_ = false;
    image_.reset();
}

void SimDevice::SetLightLevel(float level) {
    room_.lightLevel = std::max(level, 0.0f);
    if (image_) image_->LightChanged();
}

void SimDevice::ForceNotTrackingReason(NotTrackingReason reason) {
    forced_ = reason;
}
void SimDevice::ClearForcedReason() {
    forced_.reset();
}

NotTrackingReason SimDevice::notTrackingReason() const {
    if (!running_) return NotTrackingReason::None;
    return tracking_ ? NotTrackingReason::None : reason_;
}

float SimDevice::fieldOfView() const {
    return optics_.verticalFieldOfView;
}

std::optional<XRCameraConfiguration> SimDevice::currentConfiguration() const {
    return configurations_[current_];
}

bool SimDevice::SetCurrentConfiguration(const XRCameraConfiguration& configuration) {
    for (size_t i = 0; i < configurations_.size(); ++i)
        if (configurations_[i] == configuration) {
            current_ = i;
            UpdateOptics();
            return true;
        }
    return false;
}

std::shared_ptr<Texture> SimDevice::cameraImage() const {
    return image_ ? image_->texture() : nullptr;
}

uint64_t SimDevice::CameraImageHash() {
    return image_ ? image_->Hash() : 0;
}

// Covers images being switched on between camera frames: the last frame went out without a
// picture, so one is drawn at once from the present pose instead of at the next due frame. If no
// image object exists yet, nothing happens until Update creates it.
void SimDevice::CatchUpImage() {
    if (!renderImages_ || !imageBehind_ || !image_) return;
    image_->Render(pose_, optics_, exposure_, frameIndex_);
    imageBehind_ = false;
}

void SimDevice::UpdateOptics() {
    optics_.sensor = configurations_[current_].resolution;
    if (Engine* e = Engine::CurrentOrNull())
        optics_.screen = {e->screen().width, e->screen().height};
}

void SimDevice::SetRunning(bool running) {
    if (running == running_) return;
    running_ = running;
    if (!running) {
        tracking_ = false;
        return;
    }
    // Back from a pause without a reset: the map is kept but must be found again.
    relocalizing_ = trackedBefore_;
    reason_ = relocalizing_ ? NotTrackingReason::Relocalizing : NotTrackingReason::Initializing;
    evidence_ = 0;
    havePose_ = false;
}

void SimDevice::Reset() {
    finder_.Clear();
    tracking_ = false;
    trackedBefore_ = false;
    relocalizing_ = false;
    evidence_ = 0;
    badFor_ = goodFor_ = 0;
    reason_ = NotTrackingReason::Initializing;
}

void SimDevice::Update(double time, double deltaTime) {
    UpdateOptics();
    Simulate(time, deltaTime);
    if (!running_ || !XRRuntime::cameraPermissionGranted()) return;
    // Camera frames come at the configuration's rate, not the app's.
    const double period = 1.0 / std::max(configurations_[current_].maxFrameRate, 1);
    if (time + 1e-9 < nextFrameAt_) {
        CatchUpImage();
        return;
    }
    // Steps from the planned time, so a slightly late frame doesn't shift the rate: at 30 fps,
    // planned for 1.000 and run at 1.005, the next is due at 1.033. After a stall the second term
    // wins, so at time 2.000 the next is due at 2.017 and missed frames aren't made up.
    nextFrameAt_ = std::max(nextFrameAt_ + period, time + period * 0.5);
    XRCameraFrame frame;
    frame.timestamp = time;
    frame.projectionMatrix = optics_.ScreenProjection(0.05f, 100);
    frame.displayMatrix = optics_.DisplayMatrix();
    // Exposure settles towards mid-grey over about half a second, within the sensor's range.
    const float target = stats_.brightness > 1e-4f ? 0.42f / stats_.brightness : 8.0f;
    const float blend = 1.0f - std::exp(-static_cast<float>(period) / 0.5f);
    // At 30 fps blend is about 0.064. With brightness 0.2 the target is 2.1, so an exposure of 1
    // moves to about 1.07. The light estimate and the image below both use the new value.
    exposure_ =
        std::clamp(exposure_ + (std::clamp(target, 0.5f, 8.0f) - exposure_) * blend, 0.5f, 8.0f);
    frame.lightEstimate = EstimateLight();
    if (renderImages_) {
        if (!image_) image_ = std::make_unique<SimCameraImage>(room_);
        image_->Render(pose_, optics_, exposure_, frameIndex_);
    }
    imageBehind_ = !renderImages_;
    if (depthRequested_ && depthSupported_) ComputeDepth(time);
    frame_ = frame;
}

void SimDevice::Simulate(double time, double deltaTime) {
    time_ = time;
    ++frameIndex_;
    lastPose_ = pose_;
    pose_ = motion_.Advance(time);
    // The first pose after a start or a new room has no predecessor; using it as its own gives a
    // speed of zero instead of a jump.
    if (!havePose_) {
        lastPose_ = pose_;
        havePose_ = true;
    }
    if (!running_) return;
    const bool seeing = XRRuntime::cameraPermissionGranted();
    // Uses the speeds of the step before, since UpdateTracking renews them afterwards. Without
    // permission the old brightness and features stay.
    if (seeing) SampleView(deltaTime);
    UpdateTracking(deltaTime);
    finder_.Update(time, horizontal_, vertical_, tracking_);
}

void SimDevice::SampleView(double deltaTime) {
    std::uniform_real_distribution<float> jitter(0.0f, 1.0f);
    // Mapping needs parallax: a phone held still maps nothing new, a slow sweep (about 8 degrees
    // or 8 cm a second) maps at the full rate.
    const float parallax = std::clamp(
        stats_.angularSpeed / glm::radians(8.0f) + stats_.linearSpeed / 0.08f, 0.0f, 1.0f);
    float brightness = 0, features = 0;
    glm::vec3 radiance(0);
    const int total = kSamplesLong * kSamplesShort;
    for (int i = 0; i < kSamplesLong; ++i)
        for (int j = 0; j < kSamplesShort; ++j) {
            // One random point in each cell of a 24 x 18 grid, so the rays cover the whole sensor
            // evenly yet shift from frame to frame.
            const glm::vec2 uv((static_cast<float>(i) + jitter(random_)) / kSamplesLong,
                               (static_cast<float>(j) + jitter(random_)) / kSamplesShort);
            const glm::vec3 dir = pose_.rotation * optics_.SensorRay(uv);
            auto hit = room_.Raycast(pose_.position, dir, 20);
            if (!hit) continue;
            const glm::vec3 rad = room_.Radiance(*hit);
            const float lum = SimLuminance(rad);
            const float lit = SmoothStep(kDarkLuminance, kDarkLuminance * 3, lum);
            // Far and grazing views resolve less texture.
            const float facing = -glm::dot(dir, hit->surface->normal);
            const float feature = room_.LookAt(*hit).detail * lit * SmoothStep(8, 3, hit->distance);
            brightness += lum;
            radiance += rad;
            features += feature;
            // Surfaces are mapped just while tracking. A facing of 0.3 is about 73 degrees off the
            // normal; flatter views add nothing.
            if (tracking_ && parallax > 0 && hit->distance <= kPlaneRange && facing >= 0.3f &&
                feature >= 0.2f) {
                // Near, square-on views of detailed surfaces map fastest.
                const float quality =
                    feature * facing * SmoothStep(kPlaneRange, 0.8f, hit->distance) * parallax;
                finder_.Observe(*hit->surface, hit->local, quality, static_cast<float>(deltaTime),
                                frameIndex_);
            }
        }
    stats_.brightness = brightness / total;
    stats_.featureScore = features / total;
    meanRadiance_ = radiance / static_cast<float>(total);
}

void SimDevice::UpdateTracking(double deltaTime) {
    const float dt = static_cast<float>(std::max(deltaTime, 1e-4));
    const float linear = glm::length(pose_.position - lastPose_.position) / dt;
    // A quaternion and its negative are the same rotation, hence the absolute value; the clamp
    // keeps rounding from taking acos out of its domain.
    const float dot =
        std::clamp(std::abs(glm::dot(pose_.rotation, lastPose_.rotation)), 0.0f, 1.0f);
    const float angular = 2 * std::acos(dot) / dt;
    const float k = 1 - std::exp(-dt / 0.12f);
    stats_.linearSpeed += (linear - stats_.linearSpeed) * k;
    stats_.angularSpeed += (angular - stats_.angularSpeed) * k;

    // Tested in order of priority, so a view both dark and fast reports the light. A forced reason
    // beats the rest, and forcing None counts as good conditions.
    NotTrackingReason condition = NotTrackingReason::None;
    if (forced_)
        condition = *forced_;
    else if (!XRRuntime::cameraPermissionGranted())
        condition = NotTrackingReason::Initializing;
    else if (stats_.brightness < 0.05f)
        condition = NotTrackingReason::InsufficientLight;
    else if (stats_.linearSpeed > 2.2f || stats_.angularSpeed > 4.5f)
        condition = NotTrackingReason::ExcessiveMotion;
    else if (stats_.featureScore < 0.12f)
        condition = NotTrackingReason::InsufficientFeatures;
    condition_ = condition;

    if (condition != NotTrackingReason::None) {
        badFor_ += dt;
        goodFor_ = 0;
    } else {
        goodFor_ += dt;
        badFor_ = 0;
    }
    if (tracking_) {
        // A moment of trouble is ridden out; longer trouble loses tracking.
        const float patience = condition == NotTrackingReason::ExcessiveMotion ? 0.1f : 0.4f;
        if (condition != NotTrackingReason::None && (forced_ || badFor_ > patience)) {
            tracking_ = false;
            reason_ = condition;
            evidence_ = 0;
        }
    } else if (condition != NotTrackingReason::None) {
        if (forced_ || badFor_ > 0.2f) reason_ = condition;
    } else {
        // A feature score of 0.4 adds 0.48 a second, so it takes about 2.1 s to reach 1. Bad
        // moments pause the sum but don't clear it, while goodFor_ starts again from zero.
        evidence_ += dt * stats_.featureScore * 1.2f;
        // Starting or relocalising needs a good look around; after a short loss a steady
        // view is enough.
        const bool recovered =
            trackedBefore_ && !relocalizing_ ? goodFor_ >= 0.4f : evidence_ >= 1.0f;
        if (recovered) {
            tracking_ = true;
            trackedBefore_ = true;
            relocalizing_ = false;
            reason_ = NotTrackingReason::None;
        }
    }
    stats_.trackingEvidence = evidence_;
}

XRLightEstimate SimDevice::EstimateLight() const {
    // In the camera's own units: what a mid-grey surface facing up at the middle of the view
    // shows in the picture (exposure and the tone curve's shoulder there), so a scene lit by
    // the estimate sits in the picture as the room's own surfaces do.
    XRLightEstimate e;
    const auto& d = room_.definition();
    glm::vec3 at = pose_.position;
    if (auto hit = room_.Raycast(pose_.position, pose_.forward(), kDepthRange))
        at = hit->point + hit->surface->normal * 0.01f;
    // Half the irradiance stands for the mid-grey surface. With irradiance 1 and exposure 2,
    // exposed is 1, the slope about 0.74 and scale about 1.48.
    const float exposed = SimLuminance(room_.Irradiance(at, {0, 1, 0})) * exposure_ * 0.5f;
    const float scale = exposure_ * SimCameraImage::ToneSlope(exposed);
    e.averageBrightness = std::clamp(stats_.brightness, 0.0f, 1.0f);  // the room's, unexposed
    // The simulated camera does no white balance: there is nothing to correct.
    e.colorCorrection = glm::vec4(1);
    const glm::vec3 ambient = d.ambient * room_.lightLevel;
    // The temperature is an average weighted by strength, with ambient counted at 6500. Ambient
    // 0.2 and one lamp of 0.6 at 2700 give (1300 + 1620) / 0.8 = 3650.
    float weight = SimLuminance(ambient), kelvin = 6500 * weight;
    const SimLight* main = nullptr;
    float mainStrength = 0;
    for (const SimLight& l : d.lights) {
        const float strength = SimLuminance(room_.LightAt(l, at));
        weight += strength;
        kelvin += l.temperature * strength;
        if (strength > mainStrength) main = &l, mainStrength = strength;
    }
    e.averageColorTemperature = weight > 0 ? kelvin / weight : 6500.0f;
    // The direction in which the light travels. The small downward term keeps normalize from
    // getting a zero vector when the point is at the lamp.
    auto travel = [&](const SimLight& l) {
        return l.type == "sun" ? glm::normalize(l.direction)
                               : glm::normalize(at - l.position + glm::vec3(0, -0.01f, 0));
    };
    SphericalHarmonicsL2 sh;
    sh.AddAmbientLight(ambient * scale);
    for (const SimLight& l : d.lights) {
        if (&l == main || !l.on) continue;
        const glm::vec3 light = room_.LightAt(l, at) * scale;
        const float peak = std::max({light.x, light.y, light.z});
        if (peak > 0) sh.AddDirectionalLight(-travel(l), light / peak, peak);
    }
    if (main) {
        const glm::vec3 light = room_.LightAt(*main, at);
        const float peak = std::max({light.x, light.y, light.z});
        e.mainLightDirection = travel(*main);
        e.mainLightColor = glm::vec4(light / peak, 1);
        e.mainLightIntensityLumens = peak * scale;
    } else {
        // Every light is out: the main light goes dark with them.
        e.mainLightIntensityLumens = 0.0f;
    }
    e.ambientSphericalHarmonics = sh;
    return e;
}

bool SimDevice::SetLampOn(const std::string& name, bool on) {
    if (!room_.SetLightOn(name, on)) return false;
    if (image_) image_->LightChanged();
    return true;
}

bool SimDevice::ModelMeasuresDepth(const std::string& deviceModel) {
    // A budget phone of the line the configurations know, with one camera and no depth.
    return deviceModel != "quarn_2_lite";
}

void SimDevice::ComputeDepth(double time) {
    const XRCameraConfiguration& c = configurations_[current_];
    const int divisor = c.requiresDepthSensor ? 8 : 16;
    depth_.width = std::max(c.cpuResolution.x / divisor, 1);
    depth_.height = std::max(c.cpuResolution.y / divisor, 1);
    depth_.timestamp = time;
    depth_.depth.assign(static_cast<size_t>(depth_.width * depth_.height), 0.0f);
    depth_.confidence.assign(depth_.depth.size(), 0.0f);
    const float sensorConfidence = c.requiresDepthSensor ? 1.0f : 0.6f;
    for (int y = 0; y < depth_.height; ++y)
        for (int x = 0; x < depth_.width; ++x) {
            const glm::vec2 uv((static_cast<float>(x) + 0.5f) / static_cast<float>(depth_.width),
                               (static_cast<float>(y) + 0.5f) / static_cast<float>(depth_.height));
            const glm::vec3 local = optics_.SensorRay(uv);
            // Depth is measured along the view axis, not along the ray, so the ray may run further
            // towards the edges to reach the same depth. The floor of 0.1 bounds its length.
            auto hit = room_.Raycast(pose_.position, pose_.rotation * local,
                                     kDepthRange / std::max(local.z, 0.1f));
            if (!hit) continue;
            const float z = hit->distance * local.z;
            const float lum = room_.Luminance(*hit);
            const float detail = room_.LookAt(*hit).detail;
            // Skipped points stay at 0, which the pass below reads as no measurement.
            if (z > kDepthRange || lum < kDarkLuminance || detail < 0.15f) continue;
            const size_t i = static_cast<size_t>(y * depth_.width + x);
            // Error grows with the square of the distance, as stereo depth does.
            const float noise = HashNoise(static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                          static_cast<uint32_t>(frameIndex_)) *
                                0.004f * z * z;
            // The error reaches at most 1.6 cm at 2 m and 6.4 cm at 4 m.
            depth_.depth[i] = z + noise;
            depth_.confidence[i] =
                std::clamp(detail * sensorConfidence * SmoothStep(kDarkLuminance, 0.2f, lum) *
                               (1.2f - z / kDepthRange),
                           0.0f, 1.0f);
        }
    // At the edge of a nearer thing stereo matching is least sure: half the confidence where a
    // neighbour lies more than a tenth nearer or further.
    const std::vector<float> depth = depth_.depth;
    for (int y = 0; y < depth_.height; ++y)
        for (int x = 0; x < depth_.width; ++x) {
            const size_t i = static_cast<size_t>(y * depth_.width + x);
            if (depth[i] <= 0) continue;
            bool edge = false;
            for (auto [dx, dy] :
                 {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                const int u = x + dx, v = y + dy;
                if (u < 0 || v < 0 || u >= depth_.width || v >= depth_.height) continue;
                const float n = depth[static_cast<size_t>(v * depth_.width + u)];
                // The tenth is of this point's own depth, so a pair can be split: 2.0 sees 2.21 as
                // an edge (0.21 over 0.20), but 2.21 doesn't see 2.0 as one (0.21 under 0.221).
                // Empty neighbours don't count.
                edge = edge || (n > 0 && std::abs(n - depth[i]) > 0.1f * depth[i]);
            }
            if (edge) depth_.confidence[i] *= 0.5f;
        }
}
