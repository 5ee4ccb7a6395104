/*
 * Feeds the tween runner seeded random actions, so a failing seed can be run again. Each round
 * acts and makes tweens from outside, then ticks; the callbacks set on those tweens act again from
 * inside the tick. After the last round a reset must leave no active tween or live handle, and a
 * new tween must still reach its end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "TweenFixture.h"
#include "platform/tween/Sequence.h"

namespace {

// Callbacks that kill, complete, create, pause, nest and reset tweens at random while the
// runner is walking its lists. Run under a sanitiser this finds use-after-free; anywhere it
// checks that the runner ends clean and still works.
class Chaos {
public:
    explicit Chaos(unsigned seed) : rng_(seed) {}

    void Act(int depth) {
        // Each callback carries a depth greater than that of the action that made it, so a chain
        // of callbacks creating callbacks dies out after depth 3.
        if (depth > 3) return;
        switch (Pick(10)) {
            case 0:
                if (!handles_.empty()) Any().Kill(Pick(2) == 0);
                break;
            case 1:
                TweenRunner::KillTarget(&targets_[Pick(4)], Pick(2) == 0);
                break;
            case 2:
                handles_.push_back(Make(depth + 1));
                break;
            case 3:
                if (!handles_.empty()) Any().Complete();
                break;
            case 4:
                if (!handles_.empty()) Any().OnUpdate([this, depth] { Act(depth + 1); });
                break;
            case 5:
                if (Pick(50) == 0) TweenRunner::Reset();
                break;
            case 6:
                // Both picks may return the same handle, or one that is already finished or
                // placed, so sequences get awkward input too.
                if (handles_.size() > 1) {
                    Sequence s = Sequence::Create();
                    s.Append(Any()).Join(Any()).AppendCallback([this, depth] { Act(depth + 1); });
                    handles_.push_back(s);
                }
                break;
            case 7:
                if (!handles_.empty()) Any().Pause();
                break;
            case 8:
                if (!handles_.empty()) Any().Play();
                break;
            default:
                break;
        }
    }

    Tween Make(int depth) {
        // Each float has its own heap block, so `v` stays valid when the vector grows. Entries are
        // never removed, because a tween whose handle was trimmed may still write to its float.
        values_.push_back(std::make_unique<float>(0.0f));
        float* v = values_.back().get();
        const float duration = static_cast<float>(Pick(5)) * 0.125f;
        Tween t;
        if (Pick(2) == 0) {
            t = Tween::To([v] { return *v; },
                          [this, v, depth](float x) {
                              *v = x;
                              if (Pick(8) == 0) Act(depth + 1);
                          },
                          1.0f, duration);
        } else {
            t = Tween::DelayedCall(duration, [this, depth] { Act(depth + 1); });
        }
        t.SetTarget(&targets_[Pick(4)])
            .SetLoops(Pick(3) == 0 ? 2 : 1, Pick(2) == 0 ? LoopType::Yoyo : LoopType::Restart)
            .OnComplete([this, depth] { Act(depth + 1); })
            .OnKill([this, depth] {
                if (Pick(3) == 0) Act(depth + 1);
            });
        return t;
    }

    const std::vector<Tween>& handles() const { return handles_; }
    void Trim() {
        if (handles_.size() > 400) handles_.erase(handles_.begin(), handles_.begin() + 200);
    }

private:
    // `n` must be at least 1, or the range is invalid. This is why callers of Any() first check
    // that there are handles.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    Tween& Any() {
        return handles_[static_cast<std::size_t>(Pick(static_cast<int>(handles_.size())))];
    }

    std::mt19937 rng_;
    std::vector<Tween> handles_;
    std::vector<std::unique_ptr<float>> values_;
    int targets_[4] = {};
};

using StressTest = TweenFixture;

TEST_F(StressTest, CallbacksThatRearrangeTheRunnerLeaveItSound) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        TweenRunner::Reset();
        Chaos chaos(seed);
        for (int round = 0; round < 40; ++round) {
            for (int i = 0; i < 10; ++i) chaos.Act(0);
            for (int i = 0; i < 5; ++i) chaos.Make(0);
            // These 0.625 s outlast the longest single pass of 0.5 s, so many tweens end within
            // their round.
            Frames(10, 0.0625f, 0.0625f);
            chaos.Trim();
        }
        // The reset must come while `chaos` is alive, since the tweens' callbacks hold pointers to
        // it and to its floats.
        TweenRunner::Reset();
        EXPECT_EQ(TweenRunner::ActiveCount(), 0);
        for (const Tween& t : chaos.handles()) EXPECT_FALSE(t.IsActive());

        float value = 0.0f;
        Tween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.25f);
        Frames(2, 0.125f, 0.125f);
        EXPECT_FLOAT_EQ(value, 1.0f);
    }
}

}  // namespace
