/*
 * Three events drive the settings here: Start, a configuration update and a section change. Start
 * takes the native size and a default profile, subscribes and applies everything; a configuration
 * update applies everything again; a section change touches just the frame rate and vertical sync.
 * Values come from the stored quality's tier and the active configuration, and the frame rate and
 * resolution setters drop a value that is unchanged or out of range. Update measures the frame
 * rate and may feed a scene profile's ratio into SetResolutionRatio, which the tier uses too, so
 * the last accepted ratio wins.
 */
#include "src/render/GraphicsManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/Device.h"
#include "platform/engine/Time.h"
#include "platform/l10n/LocalizationService.h"
#include "platform/render/DisplaySettings.h"
#include "platform/render/QualitySettings.h"
#include "src/app/AppConfigManager.h"
#include "src/app/UXManager.h"
#include "src/localization/LocalizationServiceHolder.h"
#include "src/net/ServerConfigManager.h"
#include "src/render/ScreenResolution.h"
#include "src/storage/LocalStorageManager.h"

namespace Vexo::EngineGraphics {

namespace {

// Works byte by byte; the lambda takes unsigned char because std::tolower is undefined for
// negative char values.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// No locale selected yet counts as English.
bool EnglishOrNoneSelected() {
    // A missing service and a missing selection both end as a null locale, so the caller needs no
    // separate case for start-up.
    const LocalizationService* service = Localization::LocalizationServiceHolder::ServiceIfAny();
    const Locale* selected = service ? service->SelectedLocale() : nullptr;
    if (!selected) return true;
    const std::string code = Lower(selected->Identifier().Code);
    // The separator is part of the test: "en-GB" becomes "en-gb" and matches, while a longer
    // language code that merely begins with "en" does not.
    return code == "en" || code.starts_with("en-") || code.starts_with("en_");
}

// Looks up the stored quality and the active configuration on each call, so a change in either
// counts from the next call. Callers use the reference at once and do not keep it across a
// configuration update.
const Data::QualitySettingsConfig& ActiveTier() {
    const auto quality =
        Storage::LocalStorageManager::Instance()->ExperienceData().settingsData.quality;
    return Data::ServerConfigManager::Instance()->ActiveConfig().QualitySettingsConfig(quality);
}

// The lit shaders' work follows the stored tier, as the tier's settings do.
ShadingTier ShadingFor(Storage::ARQuality quality) {
    // Any quality other than HIGH and MEDIUM ends in the low tier.
    if (quality == Storage::ARQuality::HIGH) return ShadingTier::High;
    return quality == Storage::ARQuality::MEDIUM ? ShadingTier::Medium : ShadingTier::Low;
}

// Below the high tier the map matches the frame's size: at 324x702 a 512 map still gives about
// one texel per pixel on the diorama, and filling a 1024 map cost more than the lit pass.
int ShadowMapSizeFor(ShadingTier shading) {
    return shading == ShadingTier::High ? 1024 : 512;
}

}  // namespace

bool GraphicsManager::RenderingNotched() {
    return IsInstantiated() && Instance()->IsRenderingNotched;
}

void GraphicsManager::Awake() {
    RegisterInstance();
}

// On the first enable started is still false, so this does nothing and Start makes the first
// subscription, after the section has been read.
void GraphicsManager::OnEnable() {
    // Enabled again after a pause in service: listen again.
    if (started) Subscribe();
}

void GraphicsManager::Start() {
    configset = false;
    // Ratios are always multiplied with this stored size, not with the current screen size, so
    // repeated changes do not compound.
    const glm::ivec2 native = DisplaySettings::nativeSize();
    nativeWidth = static_cast<float>(native.x);
    nativeHeight = static_cast<float>(native.y);
    // Adds a profile when none is assigned, so that SetCurrentConfig has one to fall back on when
    // a scene passes none.
    defaultConfig = Config ? Config.get() : gameObject()->AddComponent<GraphicsConfig>();
    // Catches up with a section entered before the subscription below. Without a UXManager the
    // section stays Loading, which takes the UI frame rate and the UI vertical sync.
    if (UXManager::IsInstantiated()) section = UXManager::Instance()->CurrentSection();
    started = true;
    Subscribe();
    // Clears the remembered rate so that UpdateFramerate does not take the configured one for
    // unchanged and skip it.
    currentFramerate = 0;
    ApplyConfig();
}

void GraphicsManager::OnDisable() {
    Unsubscribe();
}

void GraphicsManager::Subscribe() {
    configUpdated_ = Data::ServerConfigManager::Instance()->ConfigUpdated.Connect(
        {this, &GraphicsManager::OnConfigUpdated});
    // Without a UXManager only configuration updates are heard, and the section keeps its last
    // value.
    if (UXManager* ux = UXManager::Existing())
        sectionChanged_ = ux->SectionChanged.Connect({this, &GraphicsManager::OnSectionChanged});
}

void GraphicsManager::Unsubscribe() {
    configUpdated_.Disconnect();
    sectionChanged_.Disconnect();
}

void GraphicsManager::OnConfigUpdated() {
    ApplyConfig();
}

void GraphicsManager::OnSectionChanged(SectionType changedTo) {
    // Stored first, because both updates below read it. Resolution, shadows and shading do not
    // depend on the section and are left alone.
    section = changedTo;
    UpdateVSync();
    UpdateFramerate();
}

// Puts the tier's resolution ratio in place even where a scene's profile had set another; the
// profile's ratio returns with the next SetCurrentConfig or dynamic-resolution check.
void GraphicsManager::ApplyConfig() {
    UpdateFramerate();
    SetResolutionRatio(ActiveTier().masterResolution);
    UpdateVSync();
    // The tier decides whether the main light's shadows are drawn at all; scenes choose which
    // lights cast them.
    QualitySettings::SetShadows(ActiveTier().realTimeShadow ? ShadowQuality::All
                                                            : ShadowQuality::Disable);
    const ShadingTier shading =
        ShadingFor(Storage::LocalStorageManager::Instance()->ExperienceData().settingsData.quality);
    QualitySettings::SetShading(shading);
    QualitySettings::SetShadowResolution(ShadowMapSizeFor(shading));
    // Set after every value has been passed on; a frame rate or ratio refused as out of range does
    // not hold it back.
    configset = true;
}

void GraphicsManager::UpdateFramerate() {
    const Data::ServerConfig& config = Data::ServerConfigManager::Instance()->ActiveConfig();
    const bool ar = section == SectionType::Placement || section == SectionType::Experience;
    const int rate = ar ? config.appTargetFramerate : config.uiTargetFramerate;
    if (rate == currentFramerate) return;
    // The rate comes from a downloaded document: one outside the range is a busy loop or a stall.
    if (!Data::TargetFramerateInRange(rate)) {
        Debug::LogWarning("[GraphicsManager] Ignoring target frame rate " + std::to_string(rate) +
                          ": it must lie between " + std::to_string(Data::kMinTargetFramerate) +
                          " and " + std::to_string(Data::kMaxTargetFramerate) + ".");
        // Leaves before currentFramerate changes: the earlier rate stays in force, and the same
        // bad value is reported again at the next attempt.
        return;
    }
    Application::SetTargetFrameRate(rate);
    currentFramerate = rate;
    Log("Set framerate to: " + std::to_string(rate));
}

void GraphicsManager::UpdateVSync() {
    const Data::QualitySettingsConfig& tier = ActiveTier();
    const int vsync = section == SectionType::Experience ? tier.vsyncAR : tier.vsyncUI;
    QualitySettings::SetVSyncCount(vsync);
    Log("Set vsync to: " + std::to_string(vsync));
}

void GraphicsManager::SetResolutionRatio(float ratio) {
    // Exact comparison is enough, since the stored ratio is a copy of an earlier argument. NaN
    // equals nothing, so it passes this line and is caught by the range check.
    if (ratio == currentScreenResolutionRatio) return;
    // The ratio comes from a downloaded document: a value that is no fraction of the display
    // would ask for an empty or an enormous screen.
    if (!std::isfinite(ratio) || ratio <= 0 || ratio > 1) {
        Debug::LogWarning("[GraphicsManager] Ignoring screen resolution ratio " +
                          std::to_string(ratio) + ": it must lie above 0 and at most 1.");
        return;
    }
    currentScreenResolutionRatio = ratio;
    // Rounds down to whole pixels: 1080x2340 at 0.55 gives 594x1287. The lower bound of 1 keeps a
    // tiny ratio from giving a side of zero.
    const int width = std::max(1, static_cast<int>(std::floor(nativeWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::floor(nativeHeight * ratio)));
    ScreenResolution::SetResolution(width, height, true);
}

void GraphicsManager::Update() {
    const float unscaled = Time::unscaledDeltaTime();
    // A frame of zero length keeps the previous value instead of dividing by zero. The cast
    // truncates, so 0.0334 s counts as 29.
    if (unscaled > 0) avgFrameRate = static_cast<int>(1.0f / unscaled);

    const float dt = Time::deltaTime();
    fpscounter += dt;
    if (fpscounter >= 1) {
        // Shows the rate of the frame that completes the second, not a mean over that second.
        if (FPSLabel) FPSLabel->text = std::to_string(avgFrameRate);
        fpscounter = 0;
    }

    // currentConfig is empty until SetCurrentConfig has been called, so the default profile alone
    // does not start dynamic resolution.
    if (!RealTimeUpdates || !currentConfig) return;
    counter += dt;
    if (counter < currentConfig->UpdateTime) return;
    if (currentConfig->RealtimeUpdate) {
        const float lo = currentConfig->MinScreenResolutionRatio;
        const float hi = currentConfig->MaxScreenResolutionRatio;
        float ratio = hi;
        // Interpolates from the minimum at 0 frames per second to the maximum at 30, so nothing
        // jumps at the threshold. With a range of 0.4 to 0.8, 15 frames per second give 0.4 + 0.4
        // * 0.5 = 0.6.
        if (avgFrameRate < 30) ratio = lo + (hi - lo) * (static_cast<float>(avgFrameRate) / 30.0f);
        SetResolutionRatio(ratio);
    }
    counter = 0;
}

void GraphicsManager::SetCurrentConfig(GraphicsConfig* config) {
    if (!AllowOverride) return;
    currentConfig = config ? Ref<GraphicsConfig>(config) : defaultConfig;
    // Before Start there is no default profile yet, so passing none then leaves currentConfig
    // empty and the ratio unchanged.
    if (currentConfig) SetResolutionRatio(currentConfig->MaxScreenResolutionRatio);
}

// Matches fragments anywhere in the model name, ignoring case: "X10" exempts "Phone x10 Pro". An
// empty list exempts nothing.
bool GraphicsManager::IsExemptDevice() const {
    const std::string model = Lower(SystemInfo::deviceModel());
    return std::any_of(excludedNotchedDevices.begin(), excludedNotchedDevices.end(),
                       [&](const std::string& entry) {
                           // An empty entry would exempt every device.
                           return !entry.empty() && model.find(Lower(entry)) != std::string::npos;
                       });
}

void GraphicsManager::UpdateNotchDetection() {
    const bool debugging = IsDebuggingNotch && Application::isEditor();
    const float safeHeight = DisplaySettings::safeArea().height;
    const float native = static_cast<float>(DisplaySettings::nativeSize().y);
    // The safe area fits when it covers the full native height, or exactly half of it: for 2340,
    // both 2340 and 1170 fit, while 2206 means a notch.
    const bool fits = safeHeight == native || safeHeight * 2 == native;
    const bool exempt = IsExemptDevice() && EnglishOrNoneSelected();
    const bool laterEdition =
        Data::AppConfigManager::Instance()->Config().version > Data::AppVersion::FOUR;
    // The version condition applies to every case, so even the debugging switch has no effect at
    // version FOUR or below. A device that fits, or is exempt, gets notch room only through that
    // switch.
    IsRenderingNotched = (debugging || !(fits || exempt)) && laterEdition;
}

void GraphicsManager::Log(const std::string& message) const {
    if (logLevel == LogLevel::Debug) Debug::Log("[GraphicsManager] " + message);
}

}  // namespace Vexo::EngineGraphics
