/*
 * Rebuilds the world position behind each pixel from the camera's depth texture and blends fog
 * over it, with density times height fade times radial fade, scaled by the fog colour's own alpha.
 * Once the shader builds it is registered and later found by name, and a renderer keeps one
 * material made from it. Render copies the configuration into that material on each call but
 * attaches it only when the camera changes, so a running pass picks up new values without being
 * added again. When there is nothing to draw, Release takes the pass off and keeps the material
 * for later.
 */
#include "src/render/HeightFog.h"

#include <string_view>

#include "platform/engine/Debug.h"
#include "platform/gfx/Shader.h"
#include "platform/render/Camera.h"

namespace {

// Height above the origin fades the fog out over HeightFade above Height; distance along the
// floor fades it between RadiusFadeMin and RadiusFadeMax of Radius; noise, when used, scrolls
// two layers of the texture across the floor.
constexpr std::string_view kHeightFog = R"(@shader Hidden/Vexo/HeightFog
@zwrite off
@cull off
@blend alpha
@ztest greater
@property uEffectTexture texture grey
@common
VARYING vec2 v_UV;
@vertex
void main() {
    v_UV = a_UV;
    // On the far plane: the depth test passes only where something virtual stands.
    gl_Position = vec4(a_Position.xy, 1.0, 1.0);
}
@fragment
uniform sampler2D _CameraDepthTexture;
uniform sampler2D uEffectTexture;
uniform vec4 uFogColorHigh;
uniform vec4 uFogColorLow;
uniform float uFogColorBlend;
uniform float uFogDensity;
uniform float uUseNoise;
uniform float uFogEffectTilling;
uniform float uFogEffectSpeed;
uniform float uFogEffectAmount;
uniform vec4 uFogEffectDirection1;
uniform vec4 uFogEffectDirection2;
uniform float uFogHeight;
uniform float uFogHeightFade;
uniform float uFogSpread;
uniform float uFogOcclusionRadius;
uniform float uFogOcclusionFadeMin;
uniform float uFogOcclusionFadeMax;
uniform float uFogOcclusionNoise;
uniform vec4 uScreenOffset;
uniform vec4 uFogPosition;
// Drawn over the scene's image in place, the fog's amount as alpha. The camera's own picture
// (nothing virtual drawn there) keeps its look: the fog belongs to the scene, and a real thing
// in front of it must not be fogged.
void main() {
    float d = texelFetch(_CameraDepthTexture, ivec2(gl_FragCoord.xy), 0).r;
    if (d >= 0.99999) discard;
    vec4 world = k_MatrixInvVP * vec4(v_UV * 2.0 - 1.0, d * 2.0 - 1.0, 1.0);
    vec3 p = world.xyz / world.w;
    vec2 along = p.xz - uFogPosition.xz;
    float noise = 0.0;
    if (uUseNoise > 0.5) {
        vec2 t = p.xz * uFogEffectTilling;
        float s = k_Time.y * uFogEffectSpeed;
        noise = (texture(uEffectTexture, t + uFogEffectDirection1.xy * s).r +
                 texture(uEffectTexture, t * 1.7 + uFogEffectDirection2.xy * s).r - 1.0) * uFogEffectAmount;
    }
    float h = p.y - uFogPosition.y;
    float height = 1.0 - smoothstep(uFogHeight - uFogSpread, uFogHeight + uFogHeightFade, h + noise);
    float r = length(along) / max(uFogOcclusionRadius, 1e-3) + noise * uFogOcclusionNoise;
    float radial = 1.0 - smoothstep(uFogOcclusionFadeMin, max(uFogOcclusionFadeMax, uFogOcclusionFadeMin + 1e-3), r);
    float amount = clamp(uFogDensity * height * radial, 0.0, 1.0);
    float mixHigh = clamp(h / max(uFogHeight, 1e-3) + uFogColorBlend, 0.0, 1.0);
    vec4 fog = mix(uFogColorLow, uFogColorHigh, mixHigh);
    float alpha = amount * fog.a;
    if (alpha <= 0.0) discard;
    k_Target = vec4(fog.rgb, alpha);
}
)";

// Looks in the registry first, so several renderers share one shader. A failed build is logged and
// returns null without registering anything, and the next call parses again.
std::shared_ptr<Shader> HeightFogShader() {
    if (auto found = Shader::Find("Hidden/Vexo/HeightFog")) return found;
    std::string error;
    auto shader = Shader::Parse(kHeightFog, &error);
    if (!shader) {
        Debug::LogError("[HeightFog] the fog shader does not build: " + error);
        return nullptr;
    }
    Shader::Register(shader);
    return shader;
}

}  // namespace

// allSet becomes true only with a material in hand; until then each Render comes back here.
void HeightFogRenderer::Init() {
    if (auto shader = HeightFogShader()) sheet_ = std::make_shared<Material>(shader);
    allSet = sheet_ != nullptr;
}

// May be called repeatedly: with no camera attached it removes nothing.
void HeightFogRenderer::Release() {
    if (Camera* c = attachedTo_.get()) c->RemoveMaterialEffect(sheet_);
    attachedTo_ = nullptr;
}

void HeightFogRenderer::Render(Camera* camera, const HeightFog& settings) {
    if (!allSet) Init();
    HeightFogConfig* c = settings.Config.get();
    // Each of these conditions can change between frames, so the pass is also taken off when the
    // setting is switched off or loses its configuration while attached.
    if (!allSet || !c || !settings.enabled || !camera) {
        Release();
        return;
    }
    Material& m = *sheet_;
    m.SetColor("uFogColorHigh", c->TopColor);
    m.SetColor("uFogColorLow", c->BottomColor);
    // Added to height divided by Height when mixing the colours: at 0 the bottom colour lies at
    // the origin and the top colour is reached at Height, while 0.25 starts a quarter of the way
    // towards the top colour.
    m.SetFloat("uFogColorBlend", c->ColorBlend);
    m.SetFloat("uFogDensity", c->Intensity);
    m.SetFloat("uUseNoise", c->UseNoise ? 1.0f : 0.0f);
    if (c->UseNoise) {
        // Off again, the noise values stay as they were; the shader ignores them.
        if (c->NoiseTexture) m.SetTexture("uEffectTexture", c->NoiseTexture);
        m.SetFloat("uFogEffectTilling", c->NoiseTilling);
        m.SetFloat("uFogEffectSpeed", c->NoiseSpeed);
        // The two texture samples sum to between -1 and 1 after centring, so 0.2 moves the height
        // fade by at most 0.2 world units. The radial fade gets this value times RadiusNoise: with
        // 0.1, at most 0.02 of the radius.
        m.SetFloat("uFogEffectAmount", c->NoiseIntensity);
        m.SetVector("uFogEffectDirection1", glm::vec4(c->NoiseDirection, 0, 0));
        m.SetVector("uFogEffectDirection2", glm::vec4(c->NoiseDirection2, 0, 0));
    }
    // The fade runs from Height - HeightSpread to Height + HeightFade. With 1, 0.1 and 1, fog is
    // full up to 0.9 above the origin, half at 1.45 and gone at 2.
    m.SetFloat("uFogHeight", c->Height);
    m.SetFloat("uFogHeightFade", c->HeightFade);
    m.SetFloat("uFogSpread", c->HeightSpread);
    // The fade limits below are fractions of this radius: with Radius 2, RadiusFadeMin 0.5 and
    // RadiusFadeMax 1, fog is full within 1 unit of the origin and gone at 2.
    m.SetFloat("uFogOcclusionRadius", c->Radius);
    m.SetFloat("uFogOcclusionFadeMin", c->RadiusFadeMin);
    m.SetFloat("uFogOcclusionFadeMax", c->RadiusFadeMax);
    m.SetFloat("uFogOcclusionNoise", c->RadiusNoise);
    m.SetVector("uScreenOffset", glm::vec4(c->ScreenPosition, 0));
    m.SetVector("uFogPosition", glm::vec4(c->Position, 0));
    // Attaching only on a change keeps the pass from being added again every frame. Release must
    // come before the new camera is stored, because it removes the pass from the old one and
    // clears attachedTo_.
    if (attachedTo_.get() != camera) {
        Release();
        // The shader reads the camera's depth texture, so the camera has to produce one.
        camera->depthTextureMode = DepthTextureMode::Depth;
        camera->AddMaterialEffect(sheet_, 0);
        attachedTo_ = camera;
    }
}
