/*
 * Stores and advances tweens, calls and sequences, kept as nodes in reusable slots and reached
 * through generation-checked references. Each frame Tick moves the nodes that have no parent
 * through Goto, which finds the loop and position, applies the value and fires callbacks; for a
 * sequence, Apply leads to Seek, which calls Goto on the children. Callbacks, getters and setters
 * are outside code that may kill or create tweens at any of these steps, so nodes are looked up
 * again after them. Killed nodes wait in a graveyard until the outermost Scope ends, which keeps
 * pointers held further up the stack usable.
 */
#include "platform/tween/detail/TweenWorld.h"

#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>
#include <variant>

namespace detail {
namespace {

// Bounds the work of one step when a very short loop meets a long frame, both for step callbacks
// and for sequence passes.
constexpr int kMaxLoopPassesPerStep = 1000;

float EaseOf(const TweenNode& node, float t) {
    return node.useCurve ? node.curve.EvaluateNormalized(t) : Eases::Evaluate(node.ease, t);
}

// Loops count from 0, so a yoyo runs loops 1, 3, 5 backwards.
bool OddLoop(const TweenNode& node, int loop) {
    return node.loopType == LoopType::Yoyo && (loop % 2) == 1;
}

std::size_t Index(CallbackKind kind) {
    return static_cast<std::size_t>(kind);
}

}  // namespace

// An endless tween counts as one loop inside a sequence, which needs a finite length for its
// timeline. Loops of 0 also count as 1.
int EffectiveLoops(const TweenNode& node) {
    if (node.loops < 0) return node.parent != kNoSlot ? 1 : -1;
    return std::max(node.loops, 1);
}

// The delay is counted once, not per loop: delay 0.5, duration 1 and 3 loops give 3.5.
double Span(const TweenNode& node) {
    const int loops = EffectiveLoops(node);
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(node.delay) + static_cast<double>(node.duration) * loops;
}

TweenWorld& TweenWorld::Get() {
    return Engine::Current().Subsystem<TweenWorld>();
}

TweenWorld::TweenWorld(Engine& engine) {
    engine.AddHook(FramePhase::Tweens,
                   [this] { Tick(Time::deltaTime(), Time::unscaledDeltaTime()); });
}

TweenWorld::~TweenWorld() {
    Reset();
    Flush();
}

// Scopes nest, and only the outermost one releases slots. During a tick the release is left to the
// tick's own scope.
TweenWorld::Scope::~Scope() {
    if (--world_.depth_ == 0 && !world_.ticking_) world_.Flush();
}

TweenRef TweenWorld::Create(NodeKind kind) {
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(nodes_.size());
        nodes_.emplace_back();
    }
    TweenNode& node = nodes_[slot];
    node.alive = true;
    node.kind = kind;
    // A default ease on a sequence would warp its whole timeline, so sequences start linear.
    // Others take the default in force when they are made.
    node.ease = kind == NodeKind::Sequence ? Ease::Linear : defaultEase;
    const TweenRef ref{slot, node.generation};
    active_.push_back(ref);
    return ref;
}

// A reused slot has a newer generation, so an old reference finds nothing rather than the new
// tween.
TweenNode* TweenWorld::Find(TweenRef ref) {
    if (ref.slot >= nodes_.size()) return nullptr;
    TweenNode& node = nodes_[ref.slot];
    return node.alive && node.generation == ref.generation ? &node : nullptr;
}

void TweenWorld::Tick(float deltaTime, float unscaledDeltaTime) {
    if (ticking_) return;  // a tick from inside a callback would advance tweens twice
    ticking_ = true;
    {
        Scope scope(*this);
        // A negative or non-finite frame time counts as 0, so a tick neither rewinds tweens nor
        // spreads NaN into their times.
        const double scaled = std::isfinite(deltaTime) ? std::max(0.0f, deltaTime) : 0.0;
        const double unscaled =
            std::isfinite(unscaledDeltaTime) ? std::max(0.0f, unscaledDeltaTime) : 0.0;
        // Tweens created during this tick sit past `count` and first move on the next one.
        const std::size_t count = active_.size();
        // Walks by index and copies each reference, because a callback may create tweens and grow
        // the list during the loop.
        for (std::size_t i = 0; i < count && i < active_.size(); ++i) {
            const TweenRef ref = active_[i];
            TweenNode* node = Find(ref);
            if (node == nullptr || node->parent != kNoSlot || node->paused) continue;
            Goto(ref, node->elapsed + (node->ignoreTimeScale ? unscaled : scaled));
        }
        // Adopted nodes leave the list along with dead ones, as their sequence drives them from
        // now on.
        std::erase_if(active_, [this](TweenRef ref) {
            const TweenNode* node = Find(ref);
            return node == nullptr || node->parent != kNoSlot;
        });
        // Must be cleared before the scope above closes, since its destructor releases slots only
        // when no tick is running.
        ticking_ = false;
    }
}

// With delay 0.5, duration 2 and 3 loops, time 5 is 4.5 past the delay: loop 2, position 0.5. Time
// 6.5 is the end: still loop 2, position 2, finished. A zero duration is finished at once, in its
// last loop.
TweenWorld::Position TweenWorld::Locate(const TweenNode& node, double to) const {
    const int loops = EffectiveLoops(node);
    const double local = to - node.delay;
    if (node.duration <= 0.0f) return {std::max(loops, 1) - 1, 0.0, true};
    const double turns = std::floor(local / node.duration);
    if (loops > 0 && turns >= loops) return {loops - 1, node.duration, true};
    // Keeps the conversion to int in range for an endless tween with a tiny duration.
    const double capped = std::min(turns, static_cast<double>(std::numeric_limits<int>::max() / 2));
    return {static_cast<int>(capped), local - capped * node.duration, false};
}

// Moves a node to an absolute time. Going forward the order is fixed: capture the start value,
// apply, then Update, StepComplete and Complete. A death at any point ends the call.
void TweenWorld::Goto(TweenRef ref, double to) {
    TweenNode* node = Find(ref);
    if (node == nullptr) return;
    const double from = node->elapsed;
    node->elapsed = to;
    if (to < from) {
        Rewind(ref, to);
        return;
    }
    if (to < node->delay) return;
    // Reached only once the delay has passed, so the start value is the one the target has then,
    // not at creation.
    if (!node->started) {
        node->started = true;
        const bool relative = node->relative;
        std::visit(
            [relative](auto& driver) {
                if constexpr (!std::is_same_v<std::decay_t<decltype(driver)>, std::monostate>) {
                    driver.Capture(relative);
                }
            },
            node->driver);
        // The getter is outside code and may have killed the tween.
        if (!Alive(ref) || !Dispatch(ref, *node, CallbackKind::Start)) return;
    }
    const Position at = Locate(*node, to);
    const int previousLoop = node->loopIndex;
    const bool wasFinished = node->completeFired;
    node->loopIndex = at.loop;
    Apply(ref, previousLoop, at, true);
    if (!Alive(ref) || !Dispatch(ref, *node, CallbackKind::Update)) return;
    if (!wasFinished) {
        // Going from loop 0 to the end of loop 2 completes three loops: 2 - 0 + 1.
        const int steps =
            std::min(at.loop - previousLoop + (at.finished ? 1 : 0), kMaxLoopPassesPerStep);
        for (int i = 0; i < steps; ++i) {
            if (!Dispatch(ref, *node, CallbackKind::StepComplete)) return;
        }
    }
    if (!at.finished || node->completeFired) return;
    // Set before the callback runs, so a Complete call from inside it goes straight to the kill
    // and does not fire it again.
    node->completeFired = true;
    if (!Dispatch(ref, *node, CallbackKind::Complete)) return;
    // A finished child stays alive because a later pass of its sequence may rewind and replay it;
    // it dies with the sequence.
    if (nodes_[ref.slot].parent == kNoSlot) KillNode(ref);
}

// Moving back only happens inside a sequence (a restart or yoyo pass); values follow, no
// callbacks fire.
void TweenWorld::Rewind(TweenRef ref, double to) {
    TweenNode* node = Find(ref);
    if (node == nullptr || !node->started) return;
    // Lets a child complete again when the next pass plays it through.
    if (to < Span(*node)) node->completeFired = false;
    const Position at = to < node->delay ? Position{0, 0.0, false} : Locate(*node, to);
    const int previousLoop = node->loopIndex;
    node->loopIndex = at.loop;
    Apply(ref, previousLoop, at, false);
    // Back before its start, a sequence fires its calls at time 0 again on the next pass.
    if ((node = Find(ref)) != nullptr && node->kind == NodeKind::Sequence && to <= node->delay) {
        // Items at time 0 count as passed once lastLocal is 0; -1 puts them ahead again.
        node->lastLocal = -1.0;
    }
}

void TweenWorld::Apply(TweenRef ref, int previousLoop, const Position& at, bool forward) {
    TweenNode& node = *Find(ref);
    switch (node.kind) {
        case NodeKind::Call:
            return;
        case NodeKind::Sequence:
            ApplySequence(ref, previousLoop, at, forward);
            return;
        case NodeKind::Tweener:
            break;
    }
    float t = node.duration > 0.0f ? static_cast<float>(at.pos / node.duration) : 1.0f;
    // Flipped before easing, so a yoyo retraces the same values on its way back: position 0.25 of
    // 1 in loop 1 is eased as 0.75.
    if (OddLoop(node, at.loop)) t = 1.0f - t;
    const float eased = EaseOf(node, t);
    std::visit(
        [eased](const auto& driver) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(driver)>, std::monostate>) {
                driver.Apply(eased);
            }
        },
        node.driver);
}

// Turns a loop and position into a time on the sequence's own timeline. Going from loop 0 to loop
// 3 finishes pass 0, plays 1 and 2 in full and then seeks into 3, so items in the skipped passes
// still run.
void TweenWorld::ApplySequence(TweenRef ref, int previousLoop, const Position& at, bool forward) {
    const auto local = [this, ref](int loop, double pos) {
        const TweenNode& node = *Find(ref);
        const double d = node.duration;
        double l = OddLoop(node, loop) ? d - pos : pos;
        // Easing a sequence bends its clock: with duration 4 and InQuad, position 1 becomes 4 x
        // 0.25 x 0.25 = 0.25.
        if (d > 0.0 && (node.useCurve || node.ease != Ease::Linear)) {
            l = d * EaseOf(node, static_cast<float>(l / d));
        }
        return l;
    };
    if (forward && at.loop > previousLoop) {
        const double d = Find(ref)->duration;
        // Finish the pass in progress, run any passes skipped over, then start the new one.
        Seek(ref, local(previousLoop, d));
        const int last = std::min(at.loop, previousLoop + kMaxLoopPassesPerStep);
        for (int loop = previousLoop + 1; loop <= last; ++loop) {
            TweenNode* node = Find(ref);
            if (node == nullptr) return;
            // A restart jumps back to 0 before replaying. A yoyo needs no jump, as its next pass
            // begins where the last one ended.
            if (node->loopType == LoopType::Restart) {
                Seek(ref, 0.0);
                if ((node = Find(ref)) == nullptr) return;
                node->lastLocal = -1.0;
            }
            if (loop < at.loop) Seek(ref, local(loop, d));
        }
        if (!Alive(ref)) return;
    }
    Seek(ref, local(at.loop, at.pos));
}

void TweenWorld::Seek(TweenRef ref, double target) {
    TweenNode* node = Find(ref);
    if (node == nullptr) return;
    double current = node->lastLocal;
    if (target < current) {
        // Undone from last to first, so when several tweens write the same value, the earliest
        // item has the final say. Callbacks do not run on the way back.
        for (std::size_t i = node->items.size(); i-- > 0;) {
            if ((node = Find(ref)) == nullptr) return;
            if (i >= node->items.size()) continue;
            const SequenceItem& item = node->items[i];
            const TweenRef childRef = item.child;
            TweenNode* child = Find(childRef);
            if (child == nullptr || !child->started) continue;
            const double childTo = std::clamp(target - item.start, 0.0, Span(*child));
            if (childTo < child->elapsed) Goto(childRef, childTo);
        }
        if ((node = Find(ref)) != nullptr) node->lastLocal = target;
        return;
    }
    while (true) {
        // Step from boundary to boundary so starts, ends and calls fire in time order even
        // when one tick covers several of them.
        double boundary = target;
        // Going from 0.2 to 3 past a one-second tween placed at 1, the steps end at 1, 2 and 3.
        for (const SequenceItem& item : node->items) {
            if (item.start > current && item.start < boundary) boundary = item.start;
            if (const TweenNode* child = Find(item.child)) {
                const double end = item.start + Span(*child);
                if (end > current && end < boundary) boundary = end;
            }
        }
        // The node and the item are fetched again for each index, since a callback may kill the
        // sequence or add items to it.
        for (std::size_t i = 0;; ++i) {
            if ((node = Find(ref)) == nullptr) return;
            if (i >= node->items.size()) break;
            const SequenceItem& item = node->items[i];
            const double start = item.start;
            if (item.callback) {
                // The start is excluded and the end included, so a call on a boundary runs in one
                // step and not again in the next.
                if (start > current && start <= boundary) {
                    // The copy keeps the function alive if the call changes the item list it came
                    // from.
                    const std::shared_ptr<const TweenCallback> call = item.callback;
                    if (*call) (*call)();
                }
                continue;
            }
            const TweenRef childRef = item.child;
            TweenNode* child = Find(childRef);
            if (child == nullptr || boundary < start) continue;
            const double childTo = std::min(boundary - start, Span(*child));
            // An unstarted child is visited even at its time 0, so it captures its start value
            // exactly when its turn comes.
            if (!child->started || childTo > child->elapsed) Goto(childRef, childTo);
        }
        if ((node = Find(ref)) == nullptr) return;
        node->lastLocal = boundary;
        current = boundary;
        if (boundary >= target) return;
    }
}

// Runs one callback of a live node; false when the node died meanwhile.
bool TweenWorld::Dispatch(TweenRef ref, TweenNode& node, CallbackKind kind) {
    const std::size_t k = Index(kind);
    if ((node.callbackMask & (1u << k)) == 0) return true;
    // While the count is above 0, SetCallback parks a replacement instead of destroying the
    // function that is running.
    ++node.dispatching[k];
    node.callbacks[k]();  // the node stays in place: slots are released only after scopes end
    --node.dispatching[k];
    if (Find(ref) == nullptr) return false;
    // Waits for the outermost run of this callback to return, as it may be nested inside itself.
    if (node.pending && node.pending->set[k] && node.dispatching[k] == 0) {
        node.callbacks[k] = std::move(node.pending->callbacks[k]);
        node.pending->set[k] = false;
        if (!node.callbacks[k]) node.callbackMask &= static_cast<std::uint8_t>(~(1u << k));
    }
    return true;
}

void TweenWorld::SetCallback(TweenRef ref, CallbackKind kind, TweenCallback callback) {
    TweenNode* node = Find(ref);
    if (node == nullptr) return;
    const std::size_t k = Index(kind);
    if (node->dispatching[k] == 0) {
        const auto bit = static_cast<std::uint8_t>(1u << k);
        node->callbackMask = callback ? (node->callbackMask | bit) : (node->callbackMask & ~bit);
        node->callbacks[k] = std::move(callback);
        return;
    }
    // Only the latest replacement is kept; an empty one removes the callback once the running call
    // returns.
    if (!node->pending) node->pending = std::make_unique<PendingCallbacks>();
    node->pending->callbacks[k] = std::move(callback);
    node->pending->set[k] = true;
}

void TweenWorld::Kill(TweenRef ref, bool complete) {
    Scope scope(*this);
    if (complete) {
        Complete(ref);
    } else {
        KillNode(ref);
    }
}

void TweenWorld::Complete(TweenRef ref) {
    Scope scope(*this);
    TweenNode* node = Find(ref);
    if (node == nullptr) return;
    if (!node->completeFired) {
        // A tween looping forever completes at the end of the loop it is in.
        if (node->loops < 0 && node->parent == kNoSlot) node->loops = node->loopIndex + 1;
        // An endless root tween of duration 1 in loop 2 has just been given 3 loops, so it jumps
        // to time 3 plus its delay. Taking the larger time keeps Goto from turning into a rewind.
        Goto(ref, std::max(Span(*node), node->elapsed));
    }
    // Needed for children, which Goto leaves alive. A root it already killed is no longer found,
    // so OnKill still fires once.
    KillNode(ref);
}

void TweenWorld::KillNode(TweenRef ref) {
    Scope scope(*this);
    TweenNode* node = Find(ref);
    if (node == nullptr) return;
    // The node is marked dead before any outside code runs, so a kill from inside OnKill finds
    // nothing and Adopt cannot add to the list walked below. Children's OnKill calls come before
    // the sequence's own.
    node->alive = false;
    ++node->generation;
    for (std::size_t i = 0; i < node->items.size(); ++i) {
        const TweenRef child = node->items[i].child;
        KillNode(child);
    }
    TweenCallback onKill = std::move(node->callbacks[Index(CallbackKind::Kill)]);
    Bury(ref.slot);
    if (onKill) onKill();
}

void TweenWorld::Adopt(TweenRef sequence, TweenRef child, double at) {
    TweenNode* seq = Find(sequence);
    TweenNode* node = Find(child);
    if (seq == nullptr || node == nullptr || seq->kind != NodeKind::Sequence) return;
    if (node->parent != kNoSlot) return;
    // A sequence cannot hold itself or one of the sequences holding it.
    for (std::uint32_t up = sequence.slot; up != kNoSlot; up = nodes_[up].parent) {
        // Walks up from the receiving sequence: if A holds B, adding A to B meets A on the way and
        // is refused.
        if (up == child.slot) return;
    }
    // The parent must be set before Span is read below, or an endless tween would give the
    // sequence an infinite duration.
    node->parent = sequence.slot;
    node->paused = false;
    node->elapsed = 0.0;
    seq->items.push_back(SequenceItem{at, child, nullptr});
    seq->lastInsertTime = at;
    // Only grows: a 2-second sequence given a 1-second tween at 1.5 becomes 2.5 long, while one
    // placed at 0.5 changes nothing.
    seq->duration = static_cast<float>(std::max<double>(seq->duration, at + Span(*node)));
}

int TweenWorld::KillMatching(const std::function<bool(const TweenNode&)>& match, bool complete) {
    Scope scope(*this);
    // Matches are collected before anything is killed, so tweens created by the callbacks are not
    // caught by the same call.
    std::vector<TweenRef> found;
    for (std::uint32_t slot = 0; slot < nodes_.size(); ++slot) {
        const TweenNode& node = nodes_[slot];
        if (node.alive && match(node)) found.push_back({slot, node.generation});
    }
    int killed = 0;
    for (const TweenRef ref : found) {
        if (!Alive(ref)) continue;  // went with a sequence or a callback killed it
        Kill(ref, complete);
        ++killed;
    }
    return killed;
}

bool TweenWorld::AnyMatching(const std::function<bool(const TweenNode&)>& match) {
    return std::any_of(nodes_.begin(), nodes_.end(),
                       [&](const TweenNode& node) { return node.alive && match(node); });
}

int TweenWorld::ActiveCount() const {
    return static_cast<int>(std::count_if(nodes_.begin(), nodes_.end(), [](const TweenNode& node) {
        return node.alive && node.parent == kNoSlot;
    }));
}

// Unlike KillNode, this fires no OnKill. The scope holds the releases back until all nodes are
// marked dead.
void TweenWorld::Reset() {
    Scope scope(*this);
    for (std::uint32_t slot = 0; slot < nodes_.size(); ++slot) {
        TweenNode& node = nodes_[slot];
        if (!node.alive) continue;
        node.alive = false;
        ++node.generation;
        Bury(slot);
    }
    // Mid-tick the list is being walked; its stale entries go at the end of the tick.
    if (!ticking_) active_.clear();
    defaultEase = Ease::OutQuad;
}

void TweenWorld::Bury(std::uint32_t slot) {
    if (depth_ > 0 || ticking_) {
        graveyard_.push_back(slot);
    } else {
        Release(slot);
    }
}

void TweenWorld::Release(std::uint32_t slot) {
    TweenNode& node = nodes_[slot];
    // The generation outlives the wipe; starting again at 0 would let old references match a later
    // tween in this slot.
    const std::uint32_t generation = node.generation;
    node = TweenNode{};
    node.generation = generation;
    free_.push_back(slot);
}

void TweenWorld::Flush() {
    // Releasing can run destructors of captured state, which may in turn kill tweens.
    while (!graveyard_.empty()) {
        // The list is taken out first, because a destructor may bury more slots while this loop
        // runs; the outer loop then picks those up.
        const std::vector<std::uint32_t> slots = std::exchange(graveyard_, {});
        for (const std::uint32_t slot : slots) Release(slot);
    }
}

}  // namespace detail
