/*
 * Implements the tween handle: factories create a node in TweenWorld, and the other methods find
 * that node by ref_ and change or read it. A lookup that fails means the tween is over, so setters
 * leave everything alone and queries return false or 0. Setters return the handle itself, dead or
 * alive, which keeps chains valid. Callbacks and kills go through the world rather than being
 * written to the node here.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <limits>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/tween/detail/TweenWorld.h"

using detail::CallbackKind;
using detail::NodeKind;
using detail::TweenNode;
using detail::TweenRef;
using detail::TweenWorld;

namespace {

// Shared by the To overloads, with T taken from the getter's return type. The getter is only
// stored, not called, so the start value is not read yet. A negative duration becomes 0.
template <typename T>
TweenRef MakeValueTween(std::function<T()> getter, std::function<void(T)> setter, T endValue,
                        float duration) {
    TweenWorld& world = TweenWorld::Get();
    const TweenRef ref = world.Create(NodeKind::Tweener);
    TweenNode& node = *world.Find(ref);
    node.duration = std::max(0.0f, duration);
    detail::ValueDriver<T> driver;
    driver.getter = std::move(getter);
    driver.setter = std::move(setter);
    driver.given = endValue;
    node.driver = std::move(driver);
    return ref;
}

TweenNode* Find(TweenRef ref) {
    return TweenWorld::Get().Find(ref);
}

}  // namespace

Tween Tween::To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                float duration) {
    return Tween(MakeValueTween(std::move(getter), std::move(setter), endValue, duration));
}

Tween Tween::To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter,
                glm::vec2 endValue, float duration) {
    return Tween(MakeValueTween(std::move(getter), std::move(setter), endValue, duration));
}

Tween Tween::To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                glm::vec3 endValue, float duration) {
    return Tween(MakeValueTween(std::move(getter), std::move(setter), endValue, duration));
}

Tween Tween::To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter,
                glm::vec4 endValue, float duration) {
    return Tween(MakeValueTween(std::move(getter), std::move(setter), endValue, duration));
}

Tween Tween::To(std::function<glm::quat()> getter, std::function<void(glm::quat)> setter,
                glm::quat endValue, float duration) {
    return Tween(MakeValueTween(std::move(getter), std::move(setter), endValue, duration));
}

// The getter returns a captured copy of `from`, so the tween needs no outside variable to read its
// start from.
Tween Tween::Virtual(float from, float to, float duration, std::function<void(float)> onValue) {
    return To([from] { return from; }, std::move(onValue), to, duration);
}

Tween Tween::DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale) {
    TweenWorld& world = TweenWorld::Get();
    const TweenRef ref = world.Create(NodeKind::Call);
    TweenNode& node = *world.Find(ref);
    // The wait is the call's whole length, so SetDelay still adds to it.
    node.duration = std::max(0.0f, delay);
    node.ignoreTimeScale = ignoreTimeScale;
    // The callback is stored as the completion callback, which is why a plain kill cancels it and
    // a completing kill runs it.
    world.SetCallback(ref, CallbackKind::Complete, std::move(callback));
    return Tween(ref);
}

Tween& Tween::SetEase(Ease ease) {
    if (TweenNode* node = Find(ref_)) {
        node->ease = ease;
        // The flag decides between the named ease and the curve, so the last SetEase call wins
        // whichever form it used.
        node->useCurve = false;
    }
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
    if (TweenNode* node = Find(ref_)) {
        node->curve = curve;
        node->useCurve = true;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (TweenNode* node = Find(ref_)) node->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (TweenNode* node = Find(ref_)) {
        // Any negative count means endless and is stored as -1; 0 is raised to 1, so a tween plays
        // at least once.
        node->loops = loops < 0 ? -1 : std::max(loops, 1);
        node->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    if (TweenNode* node = Find(ref_)) node->ignoreTimeScale = ignoreTimeScale;
    return *this;
}

Tween& Tween::SetId(int id) {
    if (TweenNode* node = Find(ref_)) node->id = id;
    return *this;
}

// The id holds either a number or a name, so this replaces a number set earlier, and the other way
// round.
Tween& Tween::SetId(std::string id) {
    if (TweenNode* node = Find(ref_)) node->id = std::move(id);
    return *this;
}

// Kept as a bare address that the runner compares for equality; setting it does not keep the
// object alive.
Tween& Tween::SetTarget(const void* target) {
    if (TweenNode* node = Find(ref_)) node->target = target;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (TweenNode* node = Find(ref_)) node->relative = relative;
    return *this;
}

Tween& Tween::From(bool relative) {
    TweenNode* node = Find(ref_);
    // Only value tweens have a start and end to swap, so calls and sequences are left unchanged.
    if (node == nullptr || node->kind != NodeKind::Tweener) return *this;
    // Work on a copy: the setter runs user code, which may add tweens or kill this one.
    detail::AnyValueDriver driver = node->driver;
    std::visit(
        [relative](auto& d) {
            // The empty alternative has no MakeFrom, so this must be a compile-time test; a plain
            // if would not build.
            if constexpr (!std::is_same_v<std::decay_t<decltype(d)>, std::monostate>) {
                d.MakeFrom(relative);
            }
        },
        driver);
    // The earlier pointer may be stale after the setter ran, so the node is looked up again. If
    // the tween was killed meanwhile, the changed copy is dropped.
    if ((node = Find(ref_)) != nullptr) node->driver = std::move(driver);
    return *this;
}

Tween& Tween::OnStart(TweenCallback callback) {
    TweenWorld::Get().SetCallback(ref_, CallbackKind::Start, std::move(callback));
    return *this;
}

Tween& Tween::OnUpdate(TweenCallback callback) {
    TweenWorld::Get().SetCallback(ref_, CallbackKind::Update, std::move(callback));
    return *this;
}

Tween& Tween::OnStepComplete(TweenCallback callback) {
    TweenWorld::Get().SetCallback(ref_, CallbackKind::StepComplete, std::move(callback));
    return *this;
}

Tween& Tween::OnComplete(TweenCallback callback) {
    TweenWorld::Get().SetCallback(ref_, CallbackKind::Complete, std::move(callback));
    return *this;
}

Tween& Tween::OnKill(TweenCallback callback) {
    TweenWorld::Get().SetCallback(ref_, CallbackKind::Kill, std::move(callback));
    return *this;
}

void Tween::Kill(bool complete) {
    TweenWorld::Get().Kill(ref_, complete);
}

// Only sets a flag; elapsed time and settings stay as they are, so Play carries on from the same
// point.
Tween& Tween::Pause() {
    if (TweenNode* node = Find(ref_)) node->paused = true;
    return *this;
}

Tween& Tween::Play() {
    if (TweenNode* node = Find(ref_)) node->paused = false;
    return *this;
}

bool Tween::IsActive() const {
    return Find(ref_) != nullptr;
}

bool Tween::IsPlaying() const {
    TweenWorld& world = TweenWorld::Get();
    const TweenNode* node = world.Find(ref_);
    if (node == nullptr) return false;
    // A placed tween plays while every sequence around it plays.
    while (node != nullptr) {
        if (node->paused) return false;
        // The outermost node has been reached and nothing on the way was paused.
        if (node->parent == detail::kNoSlot) return true;
        node = world.NodeAt(node->parent);
    }
    // Reached when a parent slot yields no node, which counts as not playing.
    return false;
}

float Tween::Delay() const {
    const TweenNode* node = Find(ref_);
    return node != nullptr ? node->delay : 0.0f;
}

float Tween::Duration(bool includeLoops) const {
    const TweenNode* node = Find(ref_);
    if (node == nullptr) return 0.0f;
    if (!includeLoops) return node->duration;
    const int loops = detail::EffectiveLoops(*node);
    if (loops < 0) return std::numeric_limits<float>::infinity();
    return node->duration * static_cast<float>(loops);
}

// The node counts in double precision; only the returned copy is narrowed to float.
float Tween::Elapsed() const {
    const TweenNode* node = Find(ref_);
    return node != nullptr ? static_cast<float>(node->elapsed) : 0.0f;
}
