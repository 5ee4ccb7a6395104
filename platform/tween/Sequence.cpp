/*
 * Builds a timeline by placing tweens and callbacks at times on a sequence node held in
 * TweenWorld. Each call looks the node up again and does nothing if it is gone. Two node fields
 * steer placement: duration is where Append puts things, and lastInsertTime is where Join does.
 */
#include "platform/tween/Sequence.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/tween/detail/TweenWorld.h"

using detail::NodeKind;
using detail::SequenceItem;
using detail::TweenNode;
using detail::TweenWorld;

namespace {

// Checks the kind as well, so the callers can use items and lastInsertTime knowing that the node
// is a sequence.
TweenNode* FindSequence(detail::TweenRef ref) {
    TweenNode* node = TweenWorld::Get().Find(ref);
    return node != nullptr && node->kind == NodeKind::Sequence ? node : nullptr;
}

void PlaceCallback(TweenNode& node, double at, TweenCallback callback) {
    node.items.push_back(
        SequenceItem{at, {}, std::make_shared<const TweenCallback>(std::move(callback))});
    node.lastInsertTime = at;
    // A callback past the end lengthens the timeline: one at 3 in a 2 second sequence makes it 3
    // seconds long.
    node.duration = static_cast<float>(std::max<double>(node.duration, at));
}

}  // namespace

Sequence Sequence::Create() {
    return Sequence(TweenWorld::Get().Create(NodeKind::Sequence));
}

Sequence& Sequence::Append(Tween tween) {
    if (const TweenNode* node = FindSequence(ref_)) {
        TweenWorld::Get().Adopt(ref_, tween.ref_, node->duration);
    }
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    if (const TweenNode* node = FindSequence(ref_)) {
        const double at = node->lastInsertTime;
        TweenWorld::Get().Adopt(ref_, tween.ref_, at);
        // Writes the same time back so that several Joins in a row all line up with one Append.
        // The node is looked up afresh rather than reusing the pointer from before Adopt.
        if (TweenNode* again = FindSequence(ref_)) again->lastInsertTime = at;
    }
    return *this;
}

Sequence& Sequence::Insert(float atPosition, Tween tween) {
    if (FindSequence(ref_) != nullptr) {
        TweenWorld::Get().Adopt(ref_, tween.ref_, std::max(0.0f, atPosition));
    }
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (TweenNode* node = FindSequence(ref_)) {
        // A Join after the interval starts where the gap begins, while an Append starts after it:
        // with 2 seconds placed and a 1 second interval, at 2 and 3.
        node->lastInsertTime = node->duration;
        node->duration += std::max(0.0f, seconds);
    }
    return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback callback) {
    if (TweenNode* node = FindSequence(ref_))
        PlaceCallback(*node, node->duration, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atPosition, TweenCallback callback) {
    if (TweenNode* node = FindSequence(ref_)) {
        PlaceCallback(*node, std::max(0.0f, atPosition), std::move(callback));
    }
    return *this;
}
