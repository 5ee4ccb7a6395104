/*
 * Builds the placement instruction clips as a list of scripts, each with a function that paints
 * one whole frame from the time alone. Every draw function sets up its own Stage on the canvas it
 * is given and works back to front: background, floor, props, and the phone last. Nothing is
 * remembered between frames, so frames can be drawn singly or in any order. Movements take their
 * timing from ease::Span, which turns the clock into a 0..1 phase that an easing curve then
 * shapes.
 */
#include <cmath>
#include <numbers>

#include "tools/videotool/Clips.h"
#include "tools/videotool/Ease.h"
#include "tools/videotool/Stage.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Also the period of WanderSpot and of the growing patch in KeepMoving. The other clips use fixed
// times in seconds, the latest ending at 2.9, so a shorter value would cut their endings off.
constexpr float kClipSeconds = 3.0f;
// Phone positions and sizes are pixels of the 360x640 frame; spot positions and radii are metres
// on the floor.
const Vec2 kPhoneHome{180.0f, 118.0f};
constexpr float kPhoneSize = 140.0f;
const Vec3 kSpotHome{0.0f, 0.0f, 2.6f};
constexpr float kSpotRadius = 0.45f;

// Where the phone's bottom edge is, at full tilt, for the view cone to start from.
Vec2 PhoneBottom(Vec2 phone, float size, float tilt) {
    // The 0.62 must match the squash in Stage::Phone, or the cone comes away from the phone. At
    // size 140 and tilt 1 the phone is 53.2 px tall, so its edge is 26.6 px below the centre.
    return phone + Vec2{0.0f, size * (1.0f - 0.62f * tilt) * 0.5f};
}

// Points appear once the scanning spot has passed over them; `spotAt` gives the spot's floor
// position at a time.
template <class SpotAt>
void ScannedDots(Stage& stage, float time, float reach, SpotAt spotAt) {
    for (const Vec3& p : stage.FeaturePoints()) {
        float found = -1.0f;
        // Replays the spot's path from zero on every frame to find the first moment it came within
        // reach. The step is half a frame at 24 fps; a much coarser one could let a fast spot jump
        // past a point.
        for (float s = 0.0f; s <= time; s += 1.0f / 48.0f) {
            Vec3 spot = spotAt(s);
            float dx = p.x - spot.x;
            float dz = p.z - spot.z;
            if (dx * dx + dz * dz < reach * reach) {
                found = s;
                break;
            }
        }
        // Zero is a valid find time, hence -1 for not found. A found point fades in over a quarter
        // of a second and then stays.
        if (found >= 0.0f) stage.FeatureDot(p, ease::Span(time, found, 0.25f));
    }
}

void PointPhone(Canvas& canvas, float t) {
    Stage stage(canvas);
    stage.Background();
    stage.FloorGrid(ease::Smooth(ease::Span(t, 0.0f, 0.5f)));
    float tilt = ease::InOutCubic(ease::Span(t, 0.4f, 1.0f));
    Vec2 phone = kPhoneHome + Vec2{0.0f, 26.0f * tilt};
    float cone = ease::Smooth(ease::Span(t, 1.35f, 0.5f));
    stage.ViewCone(PhoneBottom(phone, kPhoneSize, tilt), kSpotHome, kSpotRadius, cone);
    if (t > 1.8f) {
        // Scanning runs on its own clock from 1.8 s, as the cone reaches full strength. The spot
        // stands still, so all points within 0.63 m are found at once and fade in together.
        ScannedDots(stage, t - 1.8f, kSpotRadius * 1.4f, [](float) { return kSpotHome; });
    }
    stage.Phone(phone, kPhoneSize, tilt);
}

Vec3 SweepSpot(float s) {
    // One full sweep takes 2 s: x is 1.5 at 0.5 s and -1.5 at 1.5 s. The 3 s clip holds one and a
    // half sweeps and ends back at the centre.
    float phase = 2.0f * kPi * s / 2.0f;
    return {1.5f * std::sin(phase), 0.0f, kSpotHome.z};
}

void MovePhone(Canvas& canvas, float t) {
    Stage stage(canvas);
    stage.Background();
    stage.FloorGrid();
    ScannedDots(stage, t, 0.55f, SweepSpot);
    Vec3 spot = SweepSpot(t);
    // The phone swings up to 78 px either way, in step with the spot.
    Vec2 phone = kPhoneHome + Vec2{26.0f * spot.x / 1.5f * 3.0f, 26.0f};
    stage.ViewCone(PhoneBottom(phone, kPhoneSize, 1.0f), spot, kSpotRadius, 1.0f);
    stage.Phone(phone, kPhoneSize, 1.0f);
}

Vec3 WanderSpot(float s) {
    // Depth swings twice for each sideways swing, which traces a figure of eight between z 2.0 and
    // 3.4. One lap fills the clip, so the spot ends where it began.
    float phase = 2.0f * kPi * s / kClipSeconds;
    return {1.4f * std::sin(phase), 0.0f, 2.7f + 0.7f * std::sin(2.0f * phase)};
}

void KeepMoving(Canvas& canvas, float t) {
    Stage stage(canvas);
    stage.Background();
    stage.FloorGrid();
    float grow = ease::Smooth(t / kClipSeconds);
    // The seed stays the same, so the outline keeps its shape while its radius grows from 0.45 to
    // 1.6, the size used in PlaceHologram.
    stage.FloorPatch(stage.Blob({0.0f, 0.0f, 2.8f}, 0.45f + 1.15f * grow, 0.16f, 2),
                     palette::kAccent, 1.0f);
    ScannedDots(stage, t, 0.6f, WanderSpot);
    Vec3 spot = WanderSpot(t);
    Vec2 phone = kPhoneHome + Vec2{55.0f * spot.x / 1.4f, 26.0f + 10.0f * (spot.z - 2.7f)};
    stage.ViewCone(PhoneBottom(phone, kPhoneSize, 1.0f), spot, kSpotRadius, 1.0f);
    stage.Phone(phone, kPhoneSize, 1.0f);
}

void PlaceHologram(Canvas& canvas, float t) {
    Stage stage(canvas);
    stage.Background();
    stage.FloorGrid();
    stage.FloorPatch(stage.Blob({0.0f, 0.0f, 2.8f}, 1.6f, 0.16f, 2), palette::kAccent, 1.0f);
    float drop = ease::Span(t, 0.2f, 0.8f);
    // The cosine starts at 1, so the pulse takes over at 1.0 s without a jump, then dips to 0.7
    // once a second.
    float pulse = t > 1.0f ? 0.85f + 0.15f * std::cos((t - 1.0f) * 2.0f * kPi / 1.0f) : 1.0f;
    // The puck falls from 1.2 m. OutBounce first reaches 1 at 1/2.75 of the drop, so it touches
    // the floor at about 0.49 s and then rebounds.
    stage.Puck({0.0f, 0.0f, 2.6f}, 1.2f * (1.0f - ease::OutBounce(drop)),
               ease::Smooth(ease::Span(t, 0.2f, 0.3f)) * pulse);
    Vec2 button{180.0f, 588.0f};
    float press = ease::Span(t, 1.9f, 0.6f);
    // The button flashes white at 1.9 s and is back to its own colour by 2.2 s. Without the press
    // > 0 test the formula would give full highlight before the tap.
    stage.Button(button, {160.0f, 48.0f}, press > 0.0f && press < 0.5f ? 1.0f - press * 2.0f : 0.0f,
                 ease::Smooth(ease::Span(t, 1.1f, 0.4f)));
    stage.TapPulse(button + Vec2{40.0f, 4.0f}, press);
    stage.Phone(kPhoneHome + Vec2{0.0f, 26.0f}, kPhoneSize, 1.0f, 0.55f);
}

void FindLargerSpace(Canvas& canvas, float t) {
    Stage stage(canvas);
    stage.Background();
    stage.FloorGrid();
    // Too small at first (warning colour), then the wider floor is found.
    float widen = ease::Smooth(ease::Span(t, 1.9f, 0.9f));
    float blink = 0.75f + 0.25f * std::cos(t * 2.0f * kPi / 0.8f);
    Color color = Mix(palette::kWarn, palette::kAccent, widen);
    stage.FloorPatch(stage.Blob({0.0f, 0.0f, 2.6f}, 0.5f + 0.9f * widen, 0.14f, 5), color,
                     widen > 0.0f ? 1.0f : blink);
    if (t > 0.5f && t < 2.4f) {
        float cycle = std::fmod(t - 0.5f, 0.8f) / 0.8f;
        // The sine is zero at both ends of a cycle, which hides the arrows' jump from 110 px back
        // to 70 px. The second factor reaches zero at 2.4 s, where the block stops drawing.
        float fade = std::sin(cycle * kPi) * (1.0f - ease::Span(t, 2.0f, 0.4f));
        Vec2 centre = stage.Project({0.0f, 0.0f, 2.6f});
        for (float side : {-1.0f, 1.0f}) {
            float x = centre.x + side * (70.0f + 40.0f * cycle);
            stage.Chevron({x, centre.y}, 22.0f, side, palette::kWarn, fade);
            stage.Chevron({x - side * 18.0f, centre.y}, 22.0f, side, palette::kWarn, fade * 0.6f);
        }
    }
    // The phone steps back: smaller and higher.
    float back = ease::InOutCubic(ease::Span(t, 0.3f, 1.4f));
    stage.Phone(kPhoneHome + Vec2{0.0f, 26.0f - 16.0f * back}, kPhoneSize * (1.0f - 0.22f * back),
                1.0f);
}

void PlaceAgain(Canvas& canvas, float t) {
    Stage stage(canvas);
    stage.Background();
    stage.FloorGrid();
    stage.FloorPatch(stage.Blob({0.0f, 0.0f, 2.8f}, 1.6f, 0.16f, 2), palette::kAccent, 1.0f);
    const Vec3 from{-0.7f, 0.0f, 2.4f};
    const Vec3 to{0.75f, 0.0f, 3.1f};
    float lift = ease::Smooth(ease::Span(t, 0.3f, 0.5f));
    float move = ease::InOutCubic(ease::Span(t, 0.8f, 1.1f));
    float drop = ease::Span(t, 1.9f, 0.6f);
    Vec3 at{from.x + (to.x - from.x) * move, 0.0f, from.z + (to.z - from.z) * move};
    // Lift, move and drop follow one another at 0.3, 0.8 and 1.9 s. The lift has settled at 0.45 m
    // when the drop starts from that same height, so the switch doesn't show.
    float height = drop > 0.0f ? 0.45f * (1.0f - ease::OutBounce(drop)) : 0.45f * lift;
    stage.Puck(at, height, 1.0f);
    // A fingertip rides on the puck while it is carried.
    float finger =
        ease::Smooth(ease::Span(t, 0.1f, 0.3f)) * (1.0f - ease::Smooth(ease::Span(t, 1.9f, 0.3f)));
    Vec2 tip = stage.Project({at.x, height, at.z}) + Vec2{0.0f, -6.0f};
    canvas.Circle(tip, 13.0f, palette::kWhite, 0.85f * finger);
    stage.TapPulse(stage.Project(to), ease::Span(t, 2.3f, 0.6f));
    stage.Phone(kPhoneHome + Vec2{0.0f, 26.0f}, kPhoneSize, 1.0f, 0.55f);
}

ClipScript Make(std::string file, std::string about, void (*draw)(Canvas&, float)) {
    // Every clip here gets the same length and rate: 3 s at 24 fps, or 72 frames.
    return {std::move(file), std::move(about), kClipSeconds, 24.0, draw};
}

}  // namespace

std::vector<ClipScript> PlacementClips() {
    return {
        Make("placement_point_phone.mp4", "phone tips over to point at the floor", PointPhone),
        Make("placement_move_phone.mp4", "phone sweeps side to side, floor points appear",
             MovePhone),
        Make("placement_keep_moving.mp4", "phone keeps moving, the found floor grows", KeepMoving),
        Make("placement_place_hologram.mp4", "the marker drops onto the floor, confirm is tapped",
             PlaceHologram),
        Make("placement_find_larger_space.mp4", "floor too small: step back and widen the scan",
             FindLargerSpace),
        Make("placement_place_again.mp4", "the marker is picked up and put down elsewhere",
             PlaceAgain),
    };
}
