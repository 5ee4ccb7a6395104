#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/Subsystem.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenTypes.h"
#include "platform/tween/detail/TweenRef.h"
#include "platform/tween/detail/ValueDriver.h"

namespace detail {

enum class NodeKind : std::uint8_t { Tweener, Call, Sequence };

enum class CallbackKind : std::uint8_t { Start, Update, StepComplete, Complete, Kill, Count };
inline constexpr std::size_t kCallbackKinds = static_cast<std::size_t>(CallbackKind::Count);

struct SequenceItem {
    double start = 0.0;
    TweenRef child;                                 // a tween placed in the sequence, or
    std::shared_ptr<const TweenCallback> callback;  // a call at `start`
};

// Callbacks replaced from inside themselves land here and take over once the call returns.
struct PendingCallbacks {
    std::array<TweenCallback, kCallbackKinds> callbacks;
    std::array<bool, kCallbackKinds> set{};
};

// Fields the per-frame step reads come first, so a plain tween's step touches few cache lines.
struct TweenNode {
    std::uint32_t generation = 1;
    bool alive = false;
    NodeKind kind = NodeKind::Tweener;
    bool started = false;
    bool completeFired = false;
    bool paused = false;
    bool ignoreTimeScale = false;
    bool relative = false;
    bool useCurve = false;
    std::uint8_t callbackMask = 0;  // a bit per CallbackKind that has a callback
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    std::uint32_t parent = kNoSlot;  // the sequence holding this tween

    float delay = 0.0f;
    float duration = 0.0f;
    int loops = 1;  // -1 loops forever
    int loopIndex = 0;
    double elapsed = 0.0;  // since creation, delay included

    AnyValueDriver driver;

    std::array<TweenCallback, kCallbackKinds> callbacks;
    std::array<std::uint8_t, kCallbackKinds> dispatching{};
    std::unique_ptr<PendingCallbacks> pending;

    AnimationCurve curve;
    const void* target = nullptr;
    TweenId id;

    std::vector<SequenceItem> items;
    double lastInsertTime = 0.0;
    double lastLocal = -1.0;  // sequence time reached so far; below 0 before the first step
};

// Holds every tween of an engine and advances them in its tween phase; a subsystem of the
// engine, so its tweens die with it. Main thread only.
//
// Slots are released only when no callback is running and no tick is in progress, so a
// callback can kill or create tweens (itself included) while the runner walks its lists.
class TweenWorld final : public EngineSubsystem {
public:
    // The current engine's tweens.
    static TweenWorld& Get();
    explicit TweenWorld(Engine& engine);
    // Kills what is left, so captured state is freed while the world can still be reached.
    ~TweenWorld() override;

    TweenRef Create(NodeKind kind);
    TweenNode* Find(TweenRef ref);
    bool Alive(TweenRef ref) { return Find(ref) != nullptr; }
    TweenNode* NodeAt(std::uint32_t slot) {
        return slot < nodes_.size() && nodes_[slot].alive ? &nodes_[slot] : nullptr;
    }

    void Tick(float deltaTime, float unscaledDeltaTime);
    void Kill(TweenRef ref, bool complete);
    void Complete(TweenRef ref);
    void SetCallback(TweenRef ref, CallbackKind kind, TweenCallback callback);
    void Adopt(TweenRef sequence, TweenRef child, double at);

    int KillMatching(const std::function<bool(const TweenNode&)>& match, bool complete);
    bool AnyMatching(const std::function<bool(const TweenNode&)>& match);
    int ActiveCount() const;
    void Reset();

    Ease defaultEase = Ease::OutQuad;

    // Keeps slot releases back until the outermost operation returns.
    class Scope {
    public:
        explicit Scope(TweenWorld& world) : world_(world) { ++world_.depth_; }
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        TweenWorld& world_;
    };

private:
    struct Position {
        int loop = 0;
        double pos = 0.0;
        bool finished = false;
    };

    void Goto(TweenRef ref, double to);
    void Rewind(TweenRef ref, double to);
    Position Locate(const TweenNode& node, double to) const;
    void Apply(TweenRef ref, int previousLoop, const Position& at, bool forward);
    void ApplySequence(TweenRef ref, int previousLoop, const Position& at, bool forward);
    void Seek(TweenRef ref, double target);
    bool Dispatch(TweenRef ref, TweenNode& node, CallbackKind kind);
    void KillNode(TweenRef ref);
    void Bury(std::uint32_t slot);
    void Release(std::uint32_t slot);
    void Flush();

    std::deque<TweenNode> nodes_;  // a deque keeps nodes in place while callbacks add more
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> graveyard_;
    std::vector<TweenRef> active_;
    int depth_ = 0;
    bool ticking_ = false;
};

// Loop count as the runner sees it: a nested tween never loops forever.
int EffectiveLoops(const TweenNode& node);
// Delay plus every loop; how long the tween lasts inside a sequence.
double Span(const TweenNode& node);

}  // namespace detail
