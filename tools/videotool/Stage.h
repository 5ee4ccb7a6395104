#pragma once

#include <vector>

#include "tools/videotool/Canvas.h"

// The shared set of the placement clips: a floor seen from a phone held at chest height, drawn
// in perspective, with the props the instructions point at.

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;  // up
    float z = 0.0f;  // away from the viewer
};

namespace palette {
const Color kSkyTop = Hex(0x0b1624);
const Color kSkyBottom = Hex(0x16283d);
const Color kGrid = Hex(0x6fa8dc);
const Color kAccent = Hex(0x4cc9f0);
const Color kWarn = Hex(0xffb347);
const Color kPhone = Hex(0xe8eef5);
const Color kScreen = Hex(0x1a2736);
const Color kWhite = Hex(0xffffff);
const Color kShadow = Hex(0x03070c);
}  // namespace palette

class Stage {
public:
    explicit Stage(Canvas& canvas);

    Vec2 Project(Vec3 p) const;
    // Screen size of one metre at that point, for line widths and dots.
    float Scale(Vec3 p) const;

    void Background();
    void FloorGrid(float alpha = 1.0f);

    // A floor outline: a circle of `radius` metres wobbled into a blob by `wobble`.
    std::vector<Vec3> Blob(Vec3 centre, float radius, float wobble, int seed) const;
    std::vector<Vec2> ProjectAll(const std::vector<Vec3>& points) const;
    void FloorPatch(const std::vector<Vec3>& outline, Color color, float alpha);

    // Floor points scattered over the grid, the same on every frame.
    const std::vector<Vec3>& FeaturePoints() const { return features_; }
    void FeatureDot(Vec3 p, float alpha);

    // The placement marker: a glowing ring on the floor, lifted by `height` metres.
    void Puck(Vec3 centre, float height, float alpha);

    // A phone seen from the user: upright at tilt 0, tipped over to face the floor at tilt 1.
    void Phone(Vec2 centre, float size, float tilt, float alpha = 1.0f);
    // The phone's view spreading down to a spot on the floor.
    void ViewCone(Vec2 from, Vec3 spot, float radius, float alpha);

    void Chevron(Vec2 tip, float size, float direction, Color color, float alpha);
    void TapPulse(Vec2 centre, float phase);
    void Button(Vec2 centre, Vec2 size, float highlight, float alpha);

    Canvas& canvas() { return canvas_; }

private:
    Canvas& canvas_;
    std::vector<Vec3> features_;
};
