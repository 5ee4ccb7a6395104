#pragma once
#include <cstdint>
// Everything the renderer needs for one camera's frame. Filled by the caller each frame; the
// pointers only have to stay valid for the Render call.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/Bounds.h"
#include "platform/gfx/CameraView.h"
#include "platform/gfx/Lighting.h"
#include "platform/gfx/PostProcessSettings.h"
#include "platform/gfx/Rect.h"
#include "platform/gfx/TextStyle.h"

class Material;
class Mesh;
class Shader;
class ShaderProperties;
class Texture;
class RenderTexture;

struct DrawItem {
    const Mesh* mesh = nullptr;
    int submesh = 0;
    const Material* material = nullptr;
    glm::mat4 localToWorld{1};
    int layer = 0;         // tested against the camera's culling mask
    int sortingOrder = 0;  // within a queue, before distance
    // Values that override the material's for this draw only.
    const ShaderProperties* properties = nullptr;
    // Skinning: one matrix per joint of the mesh, bind pose included, in the item's object
    // space (localToWorld still applies after). Empty: not skinned. At most 128 are used.
    std::span<const glm::mat4> jointMatrices;
    bool castShadows = true;
    bool receiveShadows = true;
    // Replaces the mesh's own box for culling, sorting and shadows (a skinned mesh's pose
    // reaches past its bind pose).
    std::optional<Bounds> localBounds;

    const Bounds& bounds() const;
};

// A full-screen pass with a material: the source is bound as "_MainTex".
struct BlitCommand {
    std::shared_ptr<Texture> source;             // null: the camera's colour so far
    std::shared_ptr<RenderTexture> destination;  // null: the camera's colour
    const Material* material = nullptr;          // null: a plain copy
    int pass = 0;
    // When set, the destination also becomes this global texture while the frame renders.
    std::string globalTextureName;
};

// An image effect after the scene: the camera's colour in, the camera's colour out.
struct ImageEffect {
    const Material* material = nullptr;
    int pass = 0;
};

enum class UiItemKind { Image, RawImage, Text };
enum class UiImageType { Simple = 0, Sliced = 1, Filled = 3 };
enum class UiFillMethod { Horizontal = 0, Vertical = 1, Radial360 = 4 };
// Horizontal: Left, Right. Vertical: Bottom, Top. Radial360: Bottom, Right, Top, Left.
namespace UiFillOrigin {
constexpr int Left = 0, Right = 1;
constexpr int Bottom = 0, Top = 1;
constexpr int RadialBottom = 0, RadialRight = 1, RadialTop = 2, RadialLeft = 3;
}  // namespace UiFillOrigin

// One element of the screen overlay, drawn in list order over the finished camera image.
struct UiItem {
    UiItemKind kind = UiItemKind::Image;
    Rect rect;                         // target pixels, lower-left origin
    glm::mat4 transform{1};            // applied to the rect's corners in pixel space
    glm::vec4 color{1};                // tint; group alpha multiplied in by the caller
    std::shared_ptr<Texture> texture;  // null: white
    Rect uvRect{0, 0, 1, 1};           // part of the texture shown (sprite or raw image uv rect)

    UiImageType imageType = UiImageType::Simple;
    glm::vec4 border{0};       // sliced: left, bottom, right, top in texture pixels
    float borderScale = 1.0f;  // screen pixels per border pixel
    bool fillCenter = true;
    UiFillMethod fillMethod = UiFillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;

    std::string text;  // Text
    TextStyle textStyle;

    std::optional<Rect> clipRect;        // target pixels; drawing outside is dropped
    const Material* material = nullptr;  // custom UI shader; the texture is its "_MainTex"
};

struct RenderFrame {
    CameraView camera;
    std::vector<DrawItem> items;
    std::vector<LightData> lights;
    int mainLight = -1;  // index into lights; -1: the brightest directional light
    RenderSettings renderSettings;
    std::vector<ReflectionProbeData> reflectionProbes;
    FogSettings fog;
    ShadowSettings shadows;
    // Off: every item draws on its own (for comparisons and debugging).
    bool instancing = true;
    // The lighting work the lit shaders do (the app's graphics tier).
    ShadingTier shading = ShadingTier::High;
    // Off: lit passes run their full program (every tier's work and four secondary lights)
    // instead of the variant of the tier and the lights that are on (for comparisons).
    bool shaderVariants = true;
    PostProcessSettings postProcess;
    std::vector<BlitCommand> beforeOpaque;
    std::vector<ImageEffect> imageEffects;
    std::vector<UiItem> ui;
    float time = 0;  // seconds, for k_Time
    // Which gathering of the scene this is: frames with the same non-zero serial hold the same
    // items, lights and values, so a later view may reuse the shadow map an earlier one drew
    // when that covers it. 0: never reused.
    uint64_t serial = 0;
    // Views drawn later from the same serial, as view-projection matrices with this camera's clip
    // planes: the shadow map is fitted to take in their sight too, so they read it as it is.
    std::vector<glm::mat4> shadowAlsoSees;
    // Renders every item with this shader (the item's own values still apply).
    std::shared_ptr<Shader> replacementShader;
};
