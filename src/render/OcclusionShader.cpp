/*
 * Holds the text of the two-pass occlusion shader and hands out one registered instance of it. The
 * first pass decodes the device's depth into the map; the second reads that map, compares it with
 * the scene's depth and writes the share to hide as alpha. The function looks the shader up by
 * name before it parses the text, so the parse and its error path run only while nothing is
 * registered under that name.
 */
#include "src/render/OcclusionShader.h"

#include <string_view>

#include "platform/engine/Debug.h"
#include "platform/gfx/Shader.h"

namespace {

// Red byte 7 and green byte 208 decode to 7 * 256 + 208 = 2000 mm, stored as 2000 / 8000 = 0.25;
// the composite multiplies by 8 and has 2 m again. With offset 0.08 and transition 0.1, a virtual
// surface at 1.98 m stays untouched, one at 2.08 m is half hidden and one from 2.18 m fully,
// before the other factors. Those fade the effect out between 3.7 and 4 m of real depth and scale
// it by confidence, where a blue value of 0.25 already counts in full. The order of the pass
// blocks gives their indices, 0 and 1.
constexpr std::string_view kOcclusion = R"(@shader Hidden/Vexo/Occlusion
@ztest always
@zwrite off
@cull off
@property _CurrentDepthTexture texture black
@property _OcclusionTransparency float 1
@property _OcclusionOffsetMeters float 0.08
@property _TransitionSize float 0.1
@property _MaximumOcclusionDistance float 4
@property _MaximumOcclusionDistanceTransition float 0.3
@property _OcclusionDisabled float 0
@property _CorrectUV float 0
@common
VARYING vec2 v_UV;
@vertex
void main() {
    v_UV = a_UV;
    // On the far plane: the composite's depth test passes only where something virtual stands.
    gl_Position = vec4(a_Position.xy, 1.0, 1.0);
}
@pass OcclusionMap
@fragment
uniform sampler2D _CurrentDepthTexture;
uniform mat4 _DisplayRotationPerFrame;
uniform float _OcclusionTransparency;
uniform float _OcclusionDisabled;
float Millimetres(ivec2 texel) {
    vec4 raw = texelFetch(_CurrentDepthTexture, texel, 0);
    return floor(raw.r * 255.0 + 0.5) * 256.0 + floor(raw.g * 255.0 + 0.5);
}
void main() {
    // Off, the map says nothing was measured: nothing that reads it hides anything.
    if (_OcclusionDisabled > 0.5) {
        k_Target = vec4(0.0);
        return;
    }
    // The display rotation takes a row vector (u, v, 1) with V running down the screen, and
    // flips it for the depth texture's rows; the screen's V here runs up.
    vec2 uv = (vec4(v_UV.x, 1.0 - v_UV.y, 1.0, 0.0) * _DisplayRotationPerFrame).xy;
    ivec2 size = textureSize(_CurrentDepthTexture, 0);
    // Depth between the samples, not the nearest one's: a floor seen at a slant changes by
    // centimetres from sample to sample, as much as a scene standing on it rises.
    vec2 p = clamp(uv, 0.0, 1.0) * vec2(size) - 0.5;
    ivec2 i0 = clamp(ivec2(floor(p)), ivec2(0), size - 1), i1 = min(i0 + 1, size - 1);
    vec2 f = clamp(p - vec2(i0), 0.0, 1.0);
    float a = Millimetres(i0), b = Millimetres(ivec2(i1.x, i0.y));
    float c = Millimetres(ivec2(i0.x, i1.y)), d = Millimetres(i1);
    float mm;
    if (a > 0.5 && b > 0.5 && c > 0.5 && d > 0.5) {
        mm = mix(mix(a, b, f.x), mix(c, d, f.x), f.y);
    } else {
        // Next to a hole: the nearest sample alone, so a hole stays a hole.
        mm = Millimetres(clamp(ivec2(floor(p + 0.5)), ivec2(0), size - 1));
    }
    if (mm < 0.5) {
        k_Target = vec4(0.0);
        return;
    }
    // Green: how much a measurement this sure hides. Weighted by alpha (1 measured, 0 a hole),
    // so that a bilinear read of this small map averages measured samples only: divided by
    // alpha again, unless holes outweigh.
    float confidence = texture(_CurrentDepthTexture, uv).b;
    k_Target = vec4(mm / 8000.0, clamp(confidence * 4.0, 0.0, 1.0) * _OcclusionTransparency, 0.0, 1.0);
}
@pass Composite
@blend alpha
@ztest greater
@fragment
uniform sampler2D _BackgroundTexture;
uniform sampler2D _OcclusionMap;
uniform sampler2D _CameraDepthTexture;
uniform float _OcclusionOffsetMeters;
uniform float _TransitionSize;
uniform float _MaximumOcclusionDistance;
uniform float _MaximumOcclusionDistanceTransition;
uniform float _OcclusionDisabled;
uniform float _CorrectUV;
// Drawn over the scene's image in place: the camera's picture with the share hidden as alpha;
// everything not hidden is left as it is.
void main() {
    if (_OcclusionDisabled > 0.5) discard;
    vec4 real = texture(_OcclusionMap, v_UV);
    if (real.a < 0.5) discard;  // the device measured nothing: a hole hides nothing
    float d = texelFetch(_CameraDepthTexture, ivec2(gl_FragCoord.xy), 0).r;
    float virtualDepth = k_LinearEyeDepth(d);
    float realDepth = real.r / real.a * 8.0;
    float t = max(_TransitionSize, 1e-3);
    float hidden = smoothstep(-t, t, virtualDepth - realDepth - _OcclusionOffsetMeters);
    hidden *= 1.0 - smoothstep(_MaximumOcclusionDistance - _MaximumOcclusionDistanceTransition,
                               _MaximumOcclusionDistance, realDepth);
    hidden *= real.g / real.a;
    if (hidden <= 0.0) discard;
    vec2 bgUV = _CorrectUV > 0.5 ? vec2(v_UV.x, 1.0 - v_UV.y) : v_UV;
    k_Target = vec4(texture(_BackgroundTexture, bgUV).rgb, hidden);
}
)";

}  // namespace

std::shared_ptr<Shader> OcclusionShader() {
    // The name must equal the one on the shader text's first line, or the lookup would miss and
    // each call would parse and register again.
    if (auto found = Shader::Find("Hidden/Vexo/Occlusion")) return found;
    std::string error;
    auto shader = Shader::Parse(kOcclusion, &error);
    if (!shader) {
        // Nothing is registered on failure, so the next call parses and logs again, and callers
        // must cope with null.
        Debug::LogError("[OcclusionImageEffect] the occlusion shader does not build: " + error);
        return nullptr;
    }
    // Registering is what lets the next call return at the lookup above.
    Shader::Register(shader);
    return shader;
}
