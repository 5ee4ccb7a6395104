/*
 * Gathers a menu's buttons, fade groups, sprites and colours in public members, which Fields
 * passes by name and reference to a visitor. The followed card and the live event connections are
 * private and are not passed. Button events are registered by enum value, and a parallel table
 * holds the name of each value. currentScene_ and sceneStateChange_ belong together, since the
 * connection is on the card that currentScene_ refers to.
 */
#pragma once
// The menu's view: entry and exit fades, the info and settings pop-ups, scrolling switched
// with them, and the background colour that follows the current card's state.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HorizontalScrollSnap.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "src/app/AppConfig.h"
#include "src/menu/ScrollViewScene.h"
#include "src/ui/Settings.h"

namespace Vexo::UI {

// Each value doubles as an index into kMenuSectionButtonEventNames, so the two lists must keep the
// same order: OnInfoCloseButton is 3, and entry 3 of the table is "OnInfoCloseButton".
enum class MenuSectionButtonEvents {
    OnSettingButtonClick = 0,
    OnInfoButtonClick = 1,
    OnSettingOptionButtonsClick = 2,
    OnInfoCloseButton = 3,
    OnInfoTermsAndConditions = 4,
    OnInfoPrivacyPolicy = 5,
};
inline constexpr std::array<const char*, 6> kMenuSectionButtonEventNames = {
    "OnSettingButtonClick", "OnInfoButtonClick",        "OnSettingOptionButtonsClick",
    "OnInfoCloseButton",    "OnInfoTermsAndConditions", "OnInfoPrivacyPolicy"};
// Compares the six names with the last value plus one, 5 + 1. It checks the count and not the
// order, and it has to name the last enumerator, so a value added at the end must be put here as
// well.
static_assert(kMenuSectionButtonEventNames.size() ==
              static_cast<size_t>(MenuSectionButtonEvents::OnInfoPrivacyPolicy) + 1);

class MenuSectionUI : public Behaviour {
public:
    std::vector<Ref<Button>> settingsOptionButtons;
    std::vector<Ref<Button>> arrowButtons;
    Ref<HorizontalScrollSnap> scrollView;
    Ref<Image> menuBG;
    Ref<CanvasGroup> menuBGGroup;
    Ref<Button> settingsButton;
    Ref<::Settings> settings;
    Data::AppVersion settingsMinAppVersion = Data::AppVersion::ONE;
    Ref<RectTransform> infoPopup;
    Ref<Button> infoButton;
    Ref<Button> infoCloseButton;
    Ref<Button> termsButton;
    Ref<Button> privacyButton;
    Ref<CanvasGroup> scrollViewGroup;
    Ref<CanvasGroup> header;
    Ref<CanvasGroup> arrows;
    Ref<CanvasGroup> pagination;
    std::vector<Ref<CanvasGroup>> hideableElements;
    Ref<CanvasGroup> messageBar;  // optional
    std::shared_ptr<Sprite> checkSprite;
    std::shared_ptr<Sprite> uncheckSprite;
    // The three state colours are RGBA with components from 0 to 1. These are defaults, and a
    // visitor passed to Fields can overwrite them.
    glm::vec4 UnavailableColor{0.2f, 0.2f, 0.25f, 1};
    glm::vec4 DownloadedColor{0.1f, 0.4f, 0.8f, 1};
    glm::vec4 NotDownloadedColor{0.7f, 0.1f, 0.2f, 1};

    // Four flags that start out false, so valid indexes run from 0 to 3.
    std::array<bool, 4> isBoxChecked{};
    // Gives null as long as no card has been set, so callers must check the result.
    Kestrani::ScrollViewScene* currentScene() const { return currentScene_.get(); }

    void Awake() override;
    void Reset();
    void StartFlow();
    void StartHide(std::function<void()> onComplete);
    void RegisterButtonEvent(MenuSectionButtonEvents buttonEvent, std::function<void()> action);
    void RegisterOnPageChange(std::function<void(Kestrani::ScrollViewScene*)> action);
    void SetCurrentActiveSceneCard(Kestrani::ScrollViewScene* card);
    void ToggleForPopup(bool active);
    void OpenSettingPopUp();
    void OnCloseSettings();
    void OnClickOpenInfo();
    void OnClickCloseInfo();
    void OnClickTermsAndConditions();
    void OnClickPrivacyPolicy();
    void UpdateCurrentSceneColor(Kestrani::SceneCardState state);
    void OnClickCheckBox(int index);

    // The visitor gets references, so the same list serves for reading and for writing. The
    // strings are separate from the member names: renaming a member leaves its key as it was.
    // Run-time state such as isBoxChecked is left out.
    template <class V>
    void Fields(V& v) {
        v("settingsOptionButtons", settingsOptionButtons);
        v("arrowButtons", arrowButtons);
        v("scrollView", scrollView);
        v("menuBG", menuBG);
        v("menuBGGroup", menuBGGroup);
        v("settingsButton", settingsButton);
        v("settings", settings);
        v("settingsMinAppVersion", settingsMinAppVersion);
        v("infoPopup", infoPopup);
        v("infoButton", infoButton);
        v("infoCloseButton", infoCloseButton);
        v("termsButton", termsButton);
        v("privacyButton", privacyButton);
        v("scrollViewGroup", scrollViewGroup);
        v("header", header);
        v("arrows", arrows);
        v("pagination", pagination);
        v("hideableElements", hideableElements);
        v("messageBar", messageBar);
        v("checkSprite", checkSprite);
        v("uncheckSprite", uncheckSprite);
        v("UnavailableColor", UnavailableColor);
        v("DownloadedColor", DownloadedColor);
        v("NotDownloadedColor", NotDownloadedColor);
    }

private:
    bool SettingsAllowed() const;
    void SetButtonsInteractable(bool on);
    Ref<Kestrani::ScrollViewScene> currentScene_;
    // There is room for one connection, so it has to be replaced whenever currentScene_ changes.
    Connection sceneStateChange_;  // on the current card
    Connection settingsClosed_;
    std::vector<Connection> buttonClicks_;
    glm::vec2 messageBarRest_{0};
};

}  // namespace Vexo::UI
