/*
 * Checks that the app's registration attaches its hooks before any scene object wakes, and that
 * calls through them reach the live services. The fixture starts by detaching all listed seams,
 * then registers, notes the state, and only then loads the main scene. The tests compare that
 * early note with the state after some frames, and look in the log for reports of unattached
 * hooks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "platform/engine/SceneLoader.h"
#include "platform/engine/Seam.h"
#include "src/app/DisplayHooks.h"
#include "src/ar/ARSessionToggle.h"
#include "src/main/AppTypes.h"
#include "src/render/GraphicsManager.h"
#include "src/sections/PermissionsManager.h"
#include "tests/support/EngineFixture.h"

namespace {

// The hooks the app is known to offer; each must be in the program's list of seams, so one
// declared as a plain function object (outside the list) shows here.
constexpr std::string_view kKnownHooks[] = {
    "SoundHooks::playPrimaryButtonSfx",
    "SoundHooks::playSecondaryButtonSfx",
    "SoundHooks::playTertiaryButtonSfx",
    "SoundHooks::playQuaternaryButtonSfx",
    "DisplayHooks::isRenderingNotched",
    "NotchDetection::update",
    "AppConfigManager::localeRoutineSteps",
    "LocaleDebugSelector::storedLanguage",
    "LocaleDebugSelector::chooseLanguage",
    "ARSessionToggle::permissionLink.subscribe",
    "ARSessionToggle::permissionLink.unsubscribe",
    "ARSessionToggle::permissionLink.shouldHaveCameraPermission",
};

// The main scene loaded with the app's own registration, from nothing attached.
class AssembledHooks : public EngineFixture {
protected:
    AssembledHooks() {
        // The list of seams is shared by the whole process, so attachments left by an earlier test
        // could hide a missing one.
        for (SeamSlot* seam : SeamSlot::All()) seam->Detach();
        RegisterAppTypes();
        // This must be read before the scene loads, otherwise a hook attached by a waking object
        // would count as attached in time. RegisterAppTypes is the only step between the detaching
        // and this check.
        attachedBeforeTheScene = UnattachedHooks().empty();
        EXPECT_EQ(RegisterAppScenes(KESTRANI_CONTENT_DIR), "");
        EXPECT_TRUE(SceneLoader::LoadSceneNow("Main"));
        RunFrames(5);
    }
    ~AssembledHooks() override { SceneLoader::ClearRegistry(); }

    bool attachedBeforeTheScene = false;
};

}  // namespace

TEST_F(AssembledHooks, EveryHookIsAttachedBeforeTheSceneWakesAndStays) {
    // Looks by name from the known hooks into the list. The loop further down goes the other way
    // and covers seams that the table above does not name.
    for (std::string_view name : kKnownHooks)
        EXPECT_TRUE(std::ranges::any_of(SeamSlot::All(),
                                        [&](const SeamSlot* s) { return s->name() == name; }))
            << name << " is not in the list of seams";
    EXPECT_TRUE(attachedBeforeTheScene);
    for (const SeamSlot* seam : SeamSlot::All())
        EXPECT_TRUE(seam->attached()) << seam->name() << " is left unattached";
    EXPECT_FALSE(log.Contains("Nothing is attached to the hook"));
}

TEST_F(AssembledHooks, AnUnattachedHookIsReportedWhenTheAppAttaches) {
    Seam<void()> stray{"AppHooksTest::stray"};
    // Drops the lines logged while the fixture was set up, so the count of one belongs to the call
    // below.
    log.Clear();
    AttachAppHooks();
    EXPECT_EQ(UnattachedHooks(), std::vector<std::string_view>{"AppHooksTest::stray"});
    EXPECT_EQ(log.Count("Nothing is attached to the hook AppHooksTest::stray"), 1);
}

// The hooks whose targets are services reach the scene's live instances.
TEST_F(AssembledHooks, ServiceHooksReachTheScenesServices) {
    auto* graphics = Vexo::EngineGraphics::GraphicsManager::Instance();
    // Both values are tried, since a hook that gave a constant answer would pass with just one.
    for (bool notched : {true, false}) {
        graphics->IsRenderingNotched = notched;
        EXPECT_EQ(Vexo::DisplayHooks::IsRenderingNotched(), notched);
    }
    auto* permissions = Vexo::OS::PermissionsManager::Instance();
    for (bool wanted : {true, false}) {
        permissions->SetShouldHaveCameraPermission(wanted);
        EXPECT_EQ(Vexo::AR::ARSessionToggle::permissionLink.shouldHaveCameraPermission(), wanted);
    }
}
