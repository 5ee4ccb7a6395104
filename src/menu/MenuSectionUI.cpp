/*
 * Animates the menu page and routes its buttons, its pop-ups and the colour behind the cards.
 * Awake records where the message bar rests and sets the starting state through Reset; StartFlow
 * then brings the parts in and gives input back near the end, and StartHide fades them out before
 * calling back. Both pop-ups go through ToggleForPopup, which hides the menu while one is open.
 * The current card's state changes drive the background colour, over a connection that
 * SetCurrentActiveSceneCard moves from card to card.
 */
#include "src/menu/MenuSectionUI.h"

#include "platform/engine/Debug.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"
#include "src/app/AppConfigManager.h"
#include "src/app/SoundHooks.h"
#include "src/app/WebPages.h"
#include "src/render/GraphicsManager.h"
#include "src/ui/AnimationEases.h"
#include "src/ui/UiTweens.h"

namespace Vexo::UI {

using Kestrani::SceneCardState;
using Kestrani::ScrollViewScene;

namespace {
const AnimationCurve& Ease1() {
    return AnimationEases::Instance()->Ease1;
}
const AnimationCurve& Ease2() {
    return AnimationEases::Instance()->Ease2;
}
// Leaving out `interactable` keeps the group's current setting, so a fade value can be set without
// touching input.
void SetGroup(CanvasGroup* group, float alpha, std::optional<bool> interactable = {}) {
    if (!group) return;
    group->alpha = alpha;
    if (interactable) group->interactable = *interactable;
}
void ShowObject(Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}
void SetInteractable(Button* b, bool on) {
    if (b) b->SetInteractable(on);
}
RectTransform* Rect(CanvasGroup* group) {
    return group ? group->gameObject()->GetComponent<RectTransform>() : nullptr;
}
}  // namespace

// Versions are compared by their integer values, so a newer version must have a higher one. The
// minimum version itself is allowed.
bool MenuSectionUI::SettingsAllowed() const {
    return static_cast<int>(Data::AppConfigManager::Instance()->Config().version) >=
           static_cast<int>(settingsMinAppVersion);
}

void MenuSectionUI::Awake() {
    // Must be read before Reset, which moves the bar off its place; StartFlow later slides it back
    // to this position.
    if (RectTransform* bar = Rect(messageBar.get())) messageBarRest_ = bar->anchoredPosition();
    if (!SettingsAllowed()) ShowObject(settingsButton.get(), false);
    for (const Ref<Button>& arrow : arrowButtons)
        if (arrow) arrow->onClick.AddListener([] { SoundHooks::PlayTertiaryButtonSfx(); });
    if (settings)
        settingsClosed_ = settings->OnClose.Connect({this, &MenuSectionUI::OnCloseSettings});
    // The handler captures the index by value, and an empty slot is skipped without shifting the
    // others, so a button's number is its place in settingsOptionButtons.
    for (size_t i = 0; i < settingsOptionButtons.size(); ++i)
        if (Button* b = settingsOptionButtons[i].get())
            buttonClicks_.push_back(
                b->onClick.Connect([this, i] { OnClickCheckBox(static_cast<int>(i)); }));
    Reset();
}

void MenuSectionUI::Reset() {
    // Comes first so that the settings below win for a group that is also in this list.
    for (const Ref<CanvasGroup>& element : hideableElements) SetGroup(element.get(), 1);
    SetGroup(scrollViewGroup.get(), 1, false);
    SetGroup(arrows.get(), 0, false);
    SetGroup(pagination.get(), 0);
    SetGroup(menuBGGroup.get(), 0);
    SetGroup(header.get(), 0, false);
    if (RectTransform* bar = Rect(messageBar.get())) {
        // The bar is parked its own height plus 10 units from its rest position, so it clears its
        // place fully. With a height of 90 the offset is 100: y + 100 normally, y - 100 on a
        // notched display.
        const float away = bar->rect().height + 10;
        const bool notched = EngineGraphics::GraphicsManager::RenderingNotched();
        bar->SetAnchoredPosition(messageBarRest_ + glm::vec2(0, notched ? -away : away));
    }
    ToggleForPopup(true);
    ShowObject(infoPopup.get(), false);
    ShowObject(settings.get(), false);
}

void MenuSectionUI::SetButtonsInteractable(bool on) {
    SetInteractable(settingsButton.get(), on);
    SetInteractable(infoButton.get(), on);
}

// Plays the entrance as overlapping tweens, each with a longer delay than the one before. The
// header is done at 0.15 + 0.5 = 0.65 s and the arrows at 0.5 + 1 = 1.5 s, while input opens at
// 1.31 s, when the arrows are still finishing their fade.
void MenuSectionUI::StartFlow() {
    if (CanvasGroup* group = scrollViewGroup.get()) {
        group->interactable = false;
        group->blocksRaycasts = false;
    }
    if (RectTransform* bar = Rect(messageBar.get())) {
        // The tween runs on after this method returns, so it holds a reference it can test, not
        // the bare pointer.
        Ref<RectTransform> moving(bar);
        WithEase(Tween::To([moving] { return moving ? moving->anchoredPosition() : glm::vec2(0); },
                           [moving](glm::vec2 p) {
                               if (moving) moving->SetAnchoredPosition(p);
                           },
                           messageBarRest_, 0.5f),
                 Ease2())
            .SetTarget(bar)
            .SetDelay(0.01f);
    }
    if (header) WithEase(DOFade(header.get(), 1, 0.5f), Ease1()).SetDelay(0.15f);
    if (menuBGGroup) WithEase(DOFade(menuBGGroup.get(), 1, 1), Ease1()).SetDelay(0.25f);
    if (pagination) WithEase(DOFade(pagination.get(), 1, 1), Ease1()).SetDelay(0.35f);
    if (arrows) WithEase(DOFade(arrows.get(), 1, 1), Ease1()).SetDelay(0.5f);
    if (scrollView) scrollView->SetScrollingEnabled(false);
    Ref<MenuSectionUI> self(this);
    // Undoes the input locks set above and those left by Reset. The menu may be destroyed during
    // the wait, hence the test of `self`.
    Tween::DelayedCall(1.31f, [self] {
        if (!self) return;
        if (self->scrollView) self->scrollView->SetScrollingEnabled(true);
        if (self->arrows) self->arrows->interactable = true;
        if (CanvasGroup* group = self->scrollViewGroup.get()) {
            group->interactable = true;
            group->blocksRaycasts = true;
        }
        if (self->header) self->header->interactable = true;
        self->SetButtonsInteractable(true);
    });
}

// Locks input at once, then fades. The callback comes at 1.0 s, a quarter second after the 0.75 s
// fades end, and does not depend on this object still being alive.
void MenuSectionUI::StartHide(std::function<void()> onComplete) {
    SetButtonsInteractable(false);
    if (scrollViewGroup) scrollViewGroup->interactable = false;
    if (scrollView) scrollView->SetScrollingEnabled(false);
    for (const Ref<CanvasGroup>& element : hideableElements)
        if (element) DOFade(element.get(), 0, 0.75f);
    Tween::DelayedCall(1.0f, [onComplete = std::move(onComplete)] {
        if (onComplete) onComplete();
    });
}

// Adds a listener on every call, so registering the same event twice runs both actions. A button
// that is not set drops the registration silently. The two web page buttons play no sound from
// here.
void MenuSectionUI::RegisterButtonEvent(MenuSectionButtonEvents buttonEvent,
                                        std::function<void()> action) {
    Button* withSound = nullptr;
    Button* plain = nullptr;
    switch (buttonEvent) {
        case MenuSectionButtonEvents::OnSettingButtonClick:
            withSound = settingsButton.get();
            break;
        case MenuSectionButtonEvents::OnInfoButtonClick:
            withSound = infoButton.get();
            break;
        case MenuSectionButtonEvents::OnInfoCloseButton:
            withSound = infoCloseButton.get();
            break;
        case MenuSectionButtonEvents::OnInfoTermsAndConditions:
            plain = termsButton.get();
            break;
        case MenuSectionButtonEvents::OnInfoPrivacyPolicy:
            plain = privacyButton.get();
            break;
        default: {
            const auto index = static_cast<size_t>(buttonEvent);
            // A value beyond the name table is printed as its number. The temporary string behind
            // c_str() lives until the whole expression ends, which is long enough for the log
            // call.
            Debug::LogWarning(std::string("Unhandled event:") +
                              (index < kMenuSectionButtonEventNames.size()
                                   ? kMenuSectionButtonEventNames[index]
                                   : std::to_string(index).c_str()));
            return;
        }
    }
    if (withSound)
        withSound->onClick.AddListener([action] {
            SoundHooks::PlaySecondaryButtonSfx();
            if (action) action();
        });
    if (plain)
        plain->onClick.AddListener([action] {
            if (action) action();
        });
}

// The page number is an index into the scroll container's children. With 5 pages, -1 and 5 are
// ignored, and so is a child without a ScrollViewScene. The action is called unchecked, so it must
// not be empty.
void MenuSectionUI::RegisterOnPageChange(std::function<void(ScrollViewScene*)> action) {
    if (!scrollView) return;
    Ref<HorizontalScrollSnap> snap = scrollView;
    scrollView->OnSelectionPageChangedEvent.AddListener([snap, action](int page) {
        if (!snap || page < 0) return;
        std::vector<GameObject*> pages = snap->ChildObjects();
        if (page >= static_cast<int>(pages.size())) return;
        if (auto* card = pages[static_cast<size_t>(page)]->GetComponent<ScrollViewScene>())
            action(card);
    });
}

void MenuSectionUI::SetCurrentActiveSceneCard(ScrollViewScene* card) {
    // Cut first, so a card that is no longer current cannot recolour the background. Passing null
    // ends here with no current card and no connection.
    sceneStateChange_.Disconnect();
    if (ScrollViewScene* previous = currentScene_.get())
        if (previous != card) previous->SetSceneCardActive(false);
    currentScene_ = card;
    if (!card) return;
    // Connected before the card is activated, so a state change raised by the activation already
    // reaches the background. Choosing the same card again does not deactivate it first.
    sceneStateChange_ =
        card->OnSceneStateChange.Connect({this, &MenuSectionUI::UpdateCurrentSceneColor});
    card->SetSceneCardActive(true);
}

void MenuSectionUI::ToggleForPopup(bool active) {
    if (scrollView) scrollView->SetScrollingEnabled(active);
    SetGroup(scrollViewGroup.get(), active ? 1.0f : 0.0f, active);
    SetGroup(menuBGGroup.get(), active ? 1.0f : 0.0f);
    ShowObject(infoButton.get(), active);
    if (messageBar) {
        messageBar->alpha = active ? 1.0f : 0.0f;
        ShowObject(messageBar.get(), active);
    }
    // The version check is repeated here because closing a pop-up would otherwise bring back the
    // settings button that Awake hid.
    ShowObject(settingsButton.get(), active && SettingsAllowed());
}

void MenuSectionUI::OpenSettingPopUp() {
    // The menu is hidden first; it comes back through OnCloseSettings when the panel raises
    // OnClose.
    ToggleForPopup(false);
    if (settings) settings->Show();
}

// The panel has hidden itself.
void MenuSectionUI::OnCloseSettings() {
    ToggleForPopup(true);
    ShowObject(infoButton.get(), true);
}

// Unlike the settings panel, the info pop-up has no close event here, so OnClickCloseInfo has to
// restore the menu and hide the pop-up itself.
void MenuSectionUI::OnClickOpenInfo() {
    ToggleForPopup(false);
    ShowObject(infoPopup.get(), true);
}

void MenuSectionUI::OnClickCloseInfo() {
    ToggleForPopup(true);
    ShowObject(infoPopup.get(), false);
}

void MenuSectionUI::OnClickTermsAndConditions() {
    Data::WebPages::Instance()->OpenTermsAndConditions();
}

void MenuSectionUI::OnClickPrivacyPolicy() {
    Data::WebPages::Instance()->OpenPrivacyPolicy();
}

// Picks a colour for the state and fades to it over one second. An available pack gets the
// downloaded colour at half opacity, so (0.2, 0.6, 0.4) becomes (0.2, 0.6, 0.4, 0.5); a downloaded
// one gets it at full opacity, whatever alpha the field itself holds.
void MenuSectionUI::UpdateCurrentSceneColor(SceneCardState state) {
    glm::vec4 target = UnavailableColor;
    switch (state) {
        case SceneCardState::IsAvailable:
            target = glm::vec4(glm::vec3(DownloadedColor), 0.5f);
            break;
        case SceneCardState::IsDownloaded:
            target = glm::vec4(glm::vec3(DownloadedColor), 1.0f);
            break;
        case SceneCardState::IsDownloading:
        case SceneCardState::NotDownloaded:
            target = NotDownloadedColor;
            break;
        case SceneCardState::NotAvailable:
        case SceneCardState::Inactive:
            target = UnavailableColor;
            break;
    }
    Image* bg = menuBG.get();
    if (!bg || bg->color == target) return;
    // Stops an earlier fade, or two tweens would write the same colour each frame. The new one
    // reads its start from the image, so a quick change of cards goes on from the shade reached so
    // far.
    TweenRunner::KillTarget(bg);
    Ref<Image> image(bg);
    Tween::To([image] { return image ? image->color : glm::vec4(0); },
              [image](glm::vec4 c) {
                  if (image) image->color = c;
              },
              target, 1.0f)
        .SetTarget(bg);
}

void MenuSectionUI::OnClickCheckBox(int index) {
    if (index < 0 || index >= static_cast<int>(settingsOptionButtons.size())) return;
    Button* button = settingsOptionButtons[static_cast<size_t>(index)].get();
    Image* image = button ? button->gameObject()->GetComponent<Image>() : nullptr;
    // The flags may be fewer than the buttons: an index beyond them counts as not checked.
    const bool set =
        index < static_cast<int>(isBoxChecked.size()) && isBoxChecked[static_cast<size_t>(index)];
    if (image) image->sprite = set ? uncheckSprite : checkSprite;
}

}  // namespace Vexo::UI
