#pragma once
// What loading one content pack may cost, in one place. A pack comes from the network, so a
// few kilobytes must not be able to claim gigabytes: every loader takes its share from the
// budget before it allocates, and a pack that would pass it is refused. Each figure is more
// than twice what the largest shipped scene pack would need grown to 15 MB with the same mix
// of content (the shipped packs' own needs are in the README and checked by the tests).
//
// While a pack loads its entries, one budget is active for the whole pack (Scope); a loader
// called outside a pack gets a fresh budget per call (Active() is null, use a local one).
#include <cstdint>
#include <string>

class LoadBudget {
public:
    static constexpr std::uint64_t kPackBytes = std::uint64_t{32} << 20;       // the pack file
    static constexpr std::uint64_t kUnpackedBytes = std::uint64_t{160} << 20;  // its entries
    static constexpr std::uint64_t kVertices = 2'000'000;      // every mesh of every model
    static constexpr std::uint64_t kMorphDeltas = 2'000'000;   // vertices times morph targets
    static constexpr std::uint64_t kPixels = 32'000'000;       // decoded images
    static constexpr std::uint64_t kModelValues = 40'000'000;  // numbers read from models
    // What a scene pack may grow to; the figures above hold twice its needs.
    static constexpr std::uint64_t kLargestScenePack = 15'000'000;
    // Trees: how deep and how many objects a prefab or a model may build.
    static constexpr int kMaxDepth = 256;
    static constexpr std::uint64_t kMaxObjects = 50'000;

    enum Kind { Vertices, MorphDeltas, Pixels, ModelValues, kKinds };

    // Empty when `amount` more of `kind` fits (and is taken); else why not, taking nothing.
    std::string Take(Kind kind, std::uint64_t amount) {
        static constexpr std::uint64_t limits[kKinds] = {kVertices, kMorphDeltas, kPixels,
                                                         kModelValues};
        static constexpr const char* names[kKinds] = {"vertices", "morph target vertices",
                                                      "decoded pixels", "model values"};
        if (amount > limits[kind] || used_[kind] > limits[kind] - amount)
            return "it needs more " + std::string(names[kind]) + " than the loading budget of " +
                   std::to_string(limits[kind]) + " allows (" + std::to_string(used_[kind]) +
                   " used, " + std::to_string(amount) + " more asked)";
        used_[kind] += amount;
        return {};
    }
    std::uint64_t used(Kind kind) const { return used_[kind]; }

    static LoadBudget* Active() { return active_; }

    // Makes `budget` the active one until the scope ends (scopes nest).
    class Scope {
    public:
        explicit Scope(LoadBudget& budget) : previous_(active_) { active_ = &budget; }
        ~Scope() { active_ = previous_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        LoadBudget* previous_;
    };

private:
    std::uint64_t used_[kKinds] = {};
    static inline thread_local LoadBudget* active_ = nullptr;
};
