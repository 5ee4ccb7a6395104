/*
 * Static front for the single TweenWorld: ticking, counting and resetting are passed straight on.
 * The kill and query functions differ only in the test they hand to the world, which applies it to
 * its nodes.
 */
#include "platform/tween/TweenRunner.h"

#include <string>
#include <variant>

#include "platform/tween/detail/TweenWorld.h"

using detail::TweenNode;
using detail::TweenWorld;

void TweenRunner::Tick(float deltaTime, float unscaledDeltaTime) {
    TweenWorld::Get().Tick(deltaTime, unscaledDeltaTime);
}

int TweenRunner::KillTarget(const void* target, bool complete) {
    // Without this return, null would match every tween whose target is null.
    if (target == nullptr) return 0;
    return TweenWorld::Get().KillMatching(
        [target](const TweenNode& node) { return node.target == target; }, complete);
}

int TweenRunner::KillId(int id, bool complete) {
    return TweenWorld::Get().KillMatching(
        [id](const TweenNode& node) {
            // get_if gives null when the id is empty or a name, so the number 7 never matches the
            // name "7".
            const int* value = std::get_if<int>(&node.id);
            return value != nullptr && *value == id;
        },
        complete);
}

int TweenRunner::KillId(std::string_view id, bool complete) {
    return TweenWorld::Get().KillMatching(
        [id](const TweenNode& node) {
            const std::string* value = std::get_if<std::string>(&node.id);
            return value != nullptr && *value == id;
        },
        complete);
}

int TweenRunner::KillAll(bool complete) {
    // Selects nodes with no parent, so a sequence is matched itself rather than the tweens placed
    // in it.
    return TweenWorld::Get().KillMatching(
        [](const TweenNode& node) { return node.parent == detail::kNoSlot; }, complete);
}

bool TweenRunner::IsTweening(const void* target) {
    if (target == nullptr) return false;
    return TweenWorld::Get().AnyMatching(
        [target](const TweenNode& node) { return node.target == target; });
}

int TweenRunner::ActiveCount() {
    return TweenWorld::Get().ActiveCount();
}

void TweenRunner::Reset() {
    TweenWorld::Get().Reset();
}

void TweenRunner::SetDefaultEase(Ease ease) {
    TweenWorld::Get().defaultEase = ease;
}

Ease TweenRunner::DefaultEase() {
    return TweenWorld::Get().defaultEase;
}
