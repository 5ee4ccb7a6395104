/*
 * Runs one card of the menu: its picture, title, buttons and progress bar, and the loading of its
 * content pack. SetBundleInfo supplies the data, and UpdateCurrentState derives the card's state
 * from it and shows the matching controls. The download and view buttons both lead to LoadPack,
 * whose callbacks carry the state through downloading to FinishDownload or back to the previous
 * one. currentState is shared by all these steps, and while it is IsDownloading,
 * UpdateCurrentState leaves it alone. Callbacks and tweens hold a Ref to the card and test it,
 * since the card may be gone when they run.
 */
#include "src/menu/ScrollViewScene.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/Debug.h"
#include "platform/gfx/Material.h"
#include "platform/gfx/Shader.h"
#include "platform/gfx/Texture2D.h"
#include "platform/os/FreeSpace.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"
#include "src/app/SoundHooks.h"
#include "src/bundles/BundleManager.h"
#include "src/localization/LocalizedString.h"
#include "src/menu/DataManager.h"
#include "src/menu/ErrorPopup.h"
#include "src/menu/TextCase.h"
#include "src/storage/LocalStorageManager.h"
#include "src/ui/AnimationEases.h"
#include "src/ui/UiTweens.h"

namespace Vexo::Kestrani {

using AssetBundles::BundleManager;
using UI::WithEase;

namespace {

const glm::vec4 kTitleRed{0.76f, 0, 0.14f, 1};
const glm::vec4 kTitleBlue{0, 0.44f, 0.82f, 1};
// Used by FinishDownload only; the next UpdateCurrentState replaces it with the colour of the
// state it finds.
const glm::vec4 kTitleJustDownloaded{0.15f, 0.61f, 1, 1};
const glm::vec4 kTitleBlack{0, 0, 0, 1};

// The main picture under "_MainTex" crossfades into "_SecondaryTex" as "_XFadeAmount" goes to 1.
constexpr std::string_view kCardShaderSource = R"(@shader Kestrani/SceneCard
@queue Overlay
@property _MainTex texture white
@property _SecondaryTex texture white
@property _XFadeAmount float 0
@blend alpha
@zwrite off
@ztest always
@cull off
@common
VARYING vec2 v_UV;
VARYING vec4 v_Color;
@vertex
#include "UiVertex"
@fragment
uniform sampler2D _MainTex;
uniform sampler2D _SecondaryTex;
uniform float _XFadeAmount;
void main() {
    vec4 a = texture(_MainTex, v_UV);
    vec4 b = texture(_SecondaryTex, v_UV);
    k_Target = mix(a, b, clamp(_XFadeAmount, 0.0, 1.0)) * v_Color;
}
)";

const AnimationCurve& Ease1() {
    return UI::AnimationEases::Instance()->Ease1;
}
const AnimationCurve& Ease2() {
    return UI::AnimationEases::Instance()->Ease2;
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

// A source that fails to parse is logged and nothing is registered.
void ScrollViewScene::RegisterCardShader() {
    std::string error;
    std::shared_ptr<Shader> shader = Shader::Parse(kCardShaderSource, &error);
    if (!shader) {
        Debug::LogError("Scene card shader: " + error);
        return;
    }
    Shader::Register(std::move(shader));
}

const MenuDataItem* ScrollViewScene::item() const {
    return bundleInfo_.menuData.get();
}

// Reads 0 until UpdateCurrentState has created the material.
float ScrollViewScene::xFadeAmount() const {
    return material_ ? material_->GetFloat("_XFadeAmount") : 0.0f;
}

void ScrollViewScene::Show(Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

void ScrollViewScene::SetTitleColor(glm::vec4 color) {
    if (titleLabel) titleLabel->color = color;
}

// The text arrives through a callback, possibly late, while the colour applies at once. Each call
// takes a new request number and a reply with an older one is dropped: if a card asks for "coming
// soon" as request 1 and for its title as request 2, a late reply to 1 fails the comparison and
// cannot overwrite the title.
void ScrollViewScene::SetTitleKey(const std::string& key, glm::vec4 color) {
    if (!titleLabel) return;
    titleLabel->text.clear();
    SetTitleColor(color);
    const int request = ++titleRequest_;
    Ref<ScrollViewScene> self(this);
    Localization::LocalizedString::ForKey(key, [self, request](const std::string& text) {
        if (!self || self->titleRequest_ != request || !self->titleLabel) return;
        self->titleLabel->text = ToUpperText(text);
    });
}

// A null record is stored, but the progress display then keeps what it showed before.
void ScrollViewScene::RefreshProgress(Storage::ExperienceBase* progress) {
    experience_ = progress;
    if (!sceneProgress || !experience_) return;
    sceneProgress->SetExperience(experience_);
    sceneProgress->ToggleCompletedAll();
}

// Sets the card up as inactive, then optionally fetches its pack. The fallback entry is copied, so
// the caller's pointer is not needed afterwards. Autoload only gets the pack ready: the state
// before it is not IsAvailable or IsDownloaded, so FinishDownload does not raise SceneReady.
void ScrollViewScene::SetBundleInfo(AssetBundles::BundleInfo info,
                                    Storage::ExperienceBase* progress, bool online,
                                    const MenuDataItem* fallback, bool autoload) {
    bundleInfo_ = std::move(info);
    experience_ = progress;
    isOnline_ = online;
    fallbackMenuData.reset();
    if (fallback)
        fallbackMenuData = *fallback;
    else
        Debug::LogError("[ScrollViewScene] ERROR fallback menu data not found for id: " +
                        bundleInfo_.name);
    if (sceneProgress && experience_) sceneProgress->SetExperience(experience_);
    UpdateCurrentState(false);
    if (isOnline_ && autoload) LoadPack();
}

// Hides both buttons and the bar first, so each case below only has to show what it needs.
// Listeners are notified only for the active card.
void ScrollViewScene::UpdateCurrentState(bool active) {
    Show(viewButton.get(), false);
    Show(downloadButton.get(), false);
    Show(progressBar.get(), false);

    // The material is made once, on the first call that finds a picture, and kept so that the
    // crossfade amount survives later updates.
    if (!isMaterialInitialized && sceneCard) {
        material_ = std::make_shared<Material>(kCardShader);
        sceneCard->material = material_;
        isMaterialInitialized = true;
    }
    const MenuDataItem* own = item();
    const MenuDataItem* fallback = fallbackMenuData ? &*fallbackMenuData : nullptr;
    if (sceneCard) {
        // The card's own picture is preferred and the fallback entry's is used when it is missing.
        // The second texture is chosen the same way but separately, so the two may come from
        // different entries.
        std::shared_ptr<Sprite> main = own && own->sprite ? own->sprite : nullptr;
        if (!main && fallback) main = fallback->sprite;
        sceneCard->sprite = main;
        std::shared_ptr<Texture> second;
        if (own && own->spriteLocked && own->spriteLocked->texture())
            second = own->spriteLocked->texture();
        else if (fallback && fallback->spriteLocked)
            second = fallback->spriteLocked->texture();
        if (material_) material_->SetTexture("_SecondaryTex", second);
    }

    BundleManager* bundles = BundleManager::Instance();
    // The saved record alone is not enough, because the cache may have lost the pack: isDownloaded
    // with no valid cached hash counts as not downloaded, and an active card then offers the
    // download again.
    const bool valid = experience_ && experience_->isDownloaded &&
                       bundles->HashForCachedBundle(bundleInfo_.name).isValid();
    // A card without its own menu data counts as locked, even when a fallback entry provides its
    // picture.
    const bool locked = own ? own->isLocked : true;

    bool skipTitle = false;
    // A download in progress outlasts scrolling; only the callbacks in LoadPack leave that state.
    // Otherwise the lock is tested first, then whether the card is active, so an inactive card is
    // Inactive whether or not its pack is cached.
    if (currentState != SceneCardState::IsDownloading) {
        if (locked) {
            currentState = SceneCardState::NotAvailable;
            SetTitleKey("menu.scene.label.comingSoon", kTitleBlack);
            Show(newContentBadge.get(), false);
            skipTitle = true;
        } else if (!active) {
            currentState = SceneCardState::Inactive;
        } else {
            currentState = valid ? SceneCardState::IsAvailable : SceneCardState::NotDownloaded;
        }
    }

    if (!skipTitle) {
        // Own data can be absent here only during a download, since otherwise the card is locked
        // and skips this block. The pack's name then stands in for the id.
        const std::string bundleId = own ? own->bundleId : bundleInfo_.name;
        SetTitleKey("menu.scene.title." + Lower(bundleId), kTitleBlack);
        switch (currentState) {
            case SceneCardState::Inactive:
                SetTitleColor(kTitleBlack);
                break;
            case SceneCardState::IsDownloading:
                SetTitleColor(active ? kTitleRed : kTitleBlack);
                Show(progressBar.get(), active);
                break;
            case SceneCardState::NotDownloaded:
                SetTitleColor(kTitleRed);
                Show(newContentBadge.get(), true);
                Show(downloadButton.get(), true);
                break;
            case SceneCardState::IsAvailable:
            case SceneCardState::IsDownloaded:
                SetTitleColor(kTitleBlue);
                Show(newContentBadge.get(), false);
                Show(viewButton.get(), true);
                break;
            case SceneCardState::NotAvailable:
                break;
        }
    }

    // Stored before the event, so a listener that leads back to this card finds the new value.
    isActiveCard_ = active;
    if (active) OnSceneStateChange.Invoke(currentState);
}

// Serves both downloading and viewing, since a cached pack is also obtained through
// DownloadAssetBundle. Being offline raises an event instead, and a second tap during a download
// is ignored.
void ScrollViewScene::LoadPack() {
    if (!isOnline_) {
        AttemptedDownloadWithoutOnlineData.Invoke(this);
        return;
    }
    if (currentState == SceneCardState::IsDownloading) return;

    BundleManager* bundles = BundleManager::Instance();
    const int64_t freeMegabytes = FreeSpace::FreeMegabytes();
    // Low space blocks only packs that are not cached. If the minimum were 200 and 150 MB were
    // free, a cached pack would still open and a new one would bring up the error.
    if (freeMegabytes < DataManager::Instance()->MinimumRequiredFreeDiskSpace &&
        !bundles->IsBundleInCache(bundleInfo_)) {
        Debug::Log("Not enough free disk space: " + std::to_string(freeMegabytes) + "MB.");
        PresentErrorPopup("error.notEnoughDiskSpace", std::nullopt);
        return;
    }

    Show(downloadButton.get(), false);
    Show(viewButton.get(), false);
    SetTitleColor(kTitleBlack);
    Show(newContentBadge.get(), false);
    // Must be read before the state changes. It decides three later things: whether the update
    // notice appears, which state a failure returns to, and whether FinishDownload raises
    // SceneReady.
    const SceneCardState previous = currentState;
    currentState = SceneCardState::IsDownloading;

    Ref<ScrollViewScene> self(this);
    bundles->DownloadAssetBundle(
        bundleInfo_,
        [self](float progress) {
            if (!self || !self->progressBar) return;
            self->Show(self->progressBar.get(), true);
            self->progressBar->SetValue(progress);
        },
        [self, previous](BundleManager::BundleLocation location) {
            if (self) self->location_ = location;
            // The pack was already on the device, so fetching it from the web means that it is
            // being replaced, and the user is told why viewing takes longer.
            if (location == BundleManager::BundleLocation::Web &&
                (previous == SceneCardState::IsAvailable ||
                 previous == SceneCardState::IsDownloaded))
                PresentInfoPopup("menu.downloadingUpdate");
        },
        [self, previous](std::shared_ptr<AssetBundle> bundle, std::optional<std::string> error) {
            if (!self) return;
            ScrollViewScene* card = self.get();
            if (!bundle) {
                Debug::Log("Failed to get bundle with error: " + error.value_or(""));
                // A pack that arrived but cannot be built is not the connection's fault.
                PresentErrorPopup(
                    BundleManager::IsBadPackError(error) ? "error.badPack" : "error.noConnection",
                    error);
                card->Show(card->downloadButton.get(), true);
                card->Show(card->viewButton.get(), false);
                card->Show(card->progressBar.get(), false);
                // Has to come before UpdateCurrentState, which would otherwise see IsDownloading
                // and keep it.
                card->currentState = previous;
                // The title and badge go back with the state.
                card->UpdateCurrentState(card->isActiveCard_);
                return;
            }
            Debug::Log("[ScrollViewScene] Pack obtained: " + card->bundleInfo_.name + " from the " +
                       (card->location_ == BundleManager::BundleLocation::Cache ? "cache" : "web"));
            // Set before Save, so that the flag is part of what is saved.
            if (card->experience_) card->experience_->isDownloaded = true;
            card->currentState = SceneCardState::IsDownloaded;
            Storage::LocalStorageManager::Instance()->Save();
            card->currentBundle_ = std::move(bundle);
            Slider* bar = card->progressBar.get();
            // A full or missing bar finishes at once. A bar at 0.6, say, first runs to 1 over half
            // a second, and the rest follows when it gets there.
            if (!bar || bar->value() >= 1.0f) {
                card->FinishDownload(previous);
                return;
            }
            Tween::To([bar] { return bar->value(); }, [bar](float v) { bar->SetValue(v); }, 1.0f,
                      0.5f)
                .SetTarget(bar)
                .OnComplete([self, previous] {
                    if (self) self->FinishDownload(previous);
                });
        });
}

// The controls change only if the card is still active, but SceneReady does not depend on that. It
// is raised only if the pack was already there when loading began: a first download goes from
// NotDownloaded to IsDownloaded and stops, and the next press on view starts from IsDownloaded and
// opens the scene.
void ScrollViewScene::FinishDownload(SceneCardState previous) {
    if (isActiveCard_) {
        Show(progressBar.get(), false);
        Show(downloadButton.get(), false);
        Ref<ScrollViewScene> self(this);
        // The state is tested again after the second's wait, because scrolling or another load may
        // have changed it and the button would no longer fit.
        Tween::DelayedCall(1.0f, [self] {
            if (self && self->currentState == SceneCardState::IsDownloaded)
                self->Show(self->viewButton.get(), true);
        });
        SetTitleColor(kTitleJustDownloaded);
        OnSceneStateChange.Invoke(currentState);
    }
    if (previous == SceneCardState::IsAvailable || previous == SceneCardState::IsDownloaded)
        SceneReady.Invoke(currentBundle_,
                          experience_ ? experience_->ExperienceId() : Storage::ExperienceId::None);
}

glm::vec2 ScrollViewScene::restingPosition() const {
    return homePos ? homePos->anchoredPosition() : glm::vec2(0);
}

// Puts the card at the start position's x, lowered and scaled as an inactive card. With a resting
// y of 10 and an offset of 40, it waits at y -30. Call it before the slide in Start begins, which
// sets out from the x given here.
void ScrollViewScene::SetStartPos(RectTransform* startPos) {
    RectTransform* container = cardContainer.get();
    if (!container || !startPos) return;
    // The start position is elsewhere in the canvas: bring it into the container's parent.
    Transform* parent = container->transform()->parent();
    glm::vec3 local = parent ? parent->InverseTransformPoint(startPos->transform()->position())
                             : startPos->transform()->position();
    container->SetAnchoredPosition({local.x, restingPosition().y - disabledOffsetY});
    container->transform()->SetLocalScale(glm::vec3(disabledScale));
}

// Slides the card in, then fades in its buttons. Of three sibling cards, the first gets draw order
// 3 and the last 1. The buttons accept input after the 0.3 s delay, the 1 s slide, another 0.25 s
// delay and the 0.5 s fade, about 2.05 s in all.
void ScrollViewScene::Start() {
    // Earlier cards are drawn above later ones, where their edges meet.
    if (auto* rt = GetComponent<RectTransform>(); rt && transform()->parent())
        rt->siblingDrawOrder = transform()->parent()->childCount() - transform()->GetSiblingIndex();
    if (heroImgButton) heroClick_ = heroImgButton->onClick.Connect([this] { OnHeroClicked(); });
    if (buttons) {
        buttons->alpha = 0;
        buttons->interactable = false;
    }
    RectTransform* container = cardContainer.get();
    if (!container) return;
    Ref<ScrollViewScene> self(this);
    Ref<RectTransform> moving(container);
    const float restX = restingPosition().x;
    WithEase(Tween::To([moving] { return moving ? moving->anchoredPosition().x : 0.0f; },
                       [moving](float x) {
                           // Only x is written and y is read afresh, so the rise started by
                           // AnimateActive can run during the slide.
                           if (moving)
                               moving->SetAnchoredPosition({x, moving->anchoredPosition().y});
                       },
                       restX, 1.0f),
             Ease2())
        .SetTarget(container)
        .SetDelay(0.3f)
        .OnComplete([self] {
            if (!self) return;
            // From here on AnimateActive may stop the container's tweens; doing so earlier would
            // end the slide partway.
            self->isAnimatedIn_ = true;
            if (CanvasGroup* group = self->buttons.get()) {
                Ref<CanvasGroup> g(group);
                WithEase(DOFade(group, 1, 0.5f), Ease1()).SetDelay(0.25f).OnComplete([g] {
                    if (g) g->interactable = true;
                });
            }
        });
    // An active card starts to rise at 0.75 s, while the slide is still running until 1.3 s. It is
    // tested again then, in case another card has become active.
    if (isActiveCard_)
        Tween::DelayedCall(0.75f, [self] {
            if (self && self->isActiveCard_) self->AnimateActive(true);
        });
}

void ScrollViewScene::OnEnable() {
    if (downloadButton)
        downloadClick_ = downloadButton->onClick.Connect([this] { OnDownloadClicked(); });
    if (viewButton) viewClick_ = viewButton->onClick.Connect([this] { OnViewClicked(); });
}

// Drops the connections made in OnEnable, so that enabling the card again does not leave a press
// handled twice. The picture's connection is made in Start and is not touched here.
void ScrollViewScene::OnDisable() {
    downloadClick_.Disconnect();
    viewClick_.Disconnect();
}

void ScrollViewScene::OnDownloadClicked() {
    SoundHooks::PlayPrimaryButtonSfx();
    LoadPack();
}

// Goes through LoadPack again; the state at that point makes it end in SceneReady. Offline, this
// press also ends in the event for a missing connection.
void ScrollViewScene::OnViewClicked() {
    SoundHooks::PlayQuaternaryButtonSfx();
    LoadPack();
}

// A tap on the picture acts as whichever button is showing. With neither shown, as on a locked,
// inactive or downloading card, it does nothing.
void ScrollViewScene::OnHeroClicked() {
    if (downloadButton && downloadButton->gameObject()->activeSelf())
        OnDownloadClicked();
    else if (viewButton && viewButton->gameObject()->activeSelf())
        OnViewClicked();
}

// Until the slide is over only the state is updated; the delayed call in Start takes care of
// raising a card that was active from the beginning.
void ScrollViewScene::SetSceneCardActive(bool active) {
    if (isAnimatedIn_) AnimateActive(active);
    UpdateCurrentState(active);
}

// Raises and enlarges an active card over 0.5 s, or lowers and shrinks it over 0.25 s. Height and
// scale are tweened from their current values, so a change of direction halfway continues without
// a jump.
void ScrollViewScene::AnimateActive(bool active) {
    RectTransform* container = cardContainer.get();
    if (container) {
        if (isAnimatedIn_) TweenRunner::KillTarget(container);
        Ref<RectTransform> moving(container);
        const float duration = active ? 0.5f : 0.25f;
        const float targetY = restingPosition().y - (active ? 0.0f : disabledOffsetY);
        const float targetScale = active ? 1.0f : disabledScale;
        WithEase(Tween::To([moving] { return moving ? moving->anchoredPosition().y : 0.0f; },
                           [moving](float y) {
                               if (moving)
                                   moving->SetAnchoredPosition({moving->anchoredPosition().x, y});
                           },
                           targetY, duration),
                 Ease2())
            .SetTarget(container);
        WithEase(Tween::To([moving] { return moving ? moving->transform()->localScale().x : 1.0f; },
                           [moving](float s) {
                               if (moving) moving->transform()->SetLocalScale(glm::vec3(s));
                           },
                           targetScale, duration),
                 Ease2())
            .SetTarget(container);
    }
    // Comes before the material test because this call may be the one that creates the material.
    UpdateCurrentState(active);
    if (!material_) return;
    const MenuDataItem* own = item();
    // 0 shows the main picture and 1 the second one, so a locked card keeps the second even while
    // it is active.
    const float target = active && own && !own->isLocked ? 0.0f : 1.0f;
    // The tween's functions hold their own shared pointer, which keeps the material alive if the
    // card goes first.
    std::shared_ptr<Material> material = material_;
    Tween::To([material] { return material->GetFloat("_XFadeAmount"); },
              [material](float v) { material->SetFloat("_XFadeAmount", v); }, target, 0.5f)
        .SetTarget(material.get());
}

}  // namespace Vexo::Kestrani
