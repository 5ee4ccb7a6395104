/*
 * Checks that cached world poses follow changes made further up the hierarchy, and that component
 * lookups by type agree with dynamic_cast. The pose test applies a list of changes to a chain of
 * transforms and, after each one, compares the engine's matrices with ones rebuilt from local
 * values alone. The version test checks that a transform's change counter reacts to its ancestors.
 * The lookup test asks the same questions twice, so remembered answers are compared with fresh
 * ones.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "Probe.h"
#include "platform/engine/Engine.h"
#include "tests/support/EngineFixture.h"

namespace {
// The world matrix worked out from the locals, with no cache.
glm::mat4 Reference(const Transform* t) {
    // Matrices apply from right to left: scale first, then rotation, then translation. The
    // parent's matrix goes on the left below, so the recursion builds the product from the root
    // down.
    glm::mat4 local = glm::translate(glm::mat4(1), t->localPosition()) *
                      glm::mat4_cast(t->localRotation()) *
                      glm::scale(glm::mat4(1), t->localScale());
    return t->parent() ? Reference(t->parent()) * local : local;
}

void ExpectMatches(const Transform* t, const std::string& step) {
    const glm::mat4 want = Reference(t);
    const glm::mat4 got = t->localToWorldMatrix();
    // A failed ASSERT leaves only this helper, so the calling test still goes on to its next
    // check.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            ASSERT_NEAR(got[c][r], want[c][r], 1e-4) << step << " [" << c << "][" << r << "]";
    // The fourth column of the matrix holds the translation, which must equal the position read
    // separately.
    EXPECT_NEAR(glm::distance(t->position(), glm::vec3(want[3])), 0, 1e-4) << step;
    const glm::mat4 back = t->worldToLocalMatrix() * got;
    // A matrix times its inverse is the identity, whose diagonal sums to 4. The tolerance is wider
    // because the errors of both matrices add up.
    EXPECT_NEAR(back[0][0] + back[1][1] + back[2][2] + back[3][3], 4.0f, 1e-3) << step;
}

// Starts as root > mid > leaf, with other standing apart as a second parent to move things under.
struct Chain {
    Transform* root;
    Transform* mid;
    Transform* leaf;
    Transform* other;
};
}  // namespace

using TransformCache = EngineFixture;

// Every kind of change above a transform reaches its cached world pose, whether or not the
// pose was read in between.
TEST_F(TransformCache, ChangesAnywhereAboveInvalidateTheLeaf) {
    struct Step {
        const char* name;
        std::function<void(Chain&)> change;
    };
    // The steps build on each other, so their order matters. "other moves" reaches mid and leaf
    // only because the step before put mid under other, and the last rotation reaches leaf only
    // because it was placed there just before.
    const std::vector<Step> steps = {
        {"root moves",
         [](Chain& c) {
             c.root->SetLocalPosition({1, 2, 3});
         }},
        {"root turns",
         [](Chain& c) {
             c.root->SetLocalEulerAngles({0, 90, 0});
         }},
        {"root scales",
         [](Chain& c) {
             c.root->SetLocalScale({2, 1, 0.5f});
         }},
        {"mid rotates by Rotate",
         [](Chain& c) {
             c.mid->Rotate({10, 0, 0});
         }},
        {"mid moves in world",
         [](Chain& c) {
             c.mid->SetPosition({-4, 0, 1});
         }},
        {"mid translates",
         [](Chain& c) {
             c.mid->Translate({0, 0, 2});
         }},
        {"leaf looks at",
         [](Chain& c) {
             c.leaf->LookAt({5, 5, 5});
         }},
        {"mid moves under other", [](Chain& c) { c.mid->SetParent(c.other); }},
        {"other moves",
         [](Chain& c) {
             c.other->SetLocalPosition({0, 7, 0});
         }},
        {"mid back to root, locals kept", [](Chain& c) { c.mid->SetParent(c.root, false); }},
        {"leaf to top level", [](Chain& c) { c.leaf->SetParent(nullptr); }},
        {"leaf under other", [](Chain& c) { c.leaf->SetParent(c.other, false); }},
        {"other world rotation",
         [](Chain& c) { c.other->SetRotation(glm::quat(glm::vec3(0.3f, 0.2f, 0.1f))); }},
    };
    for (bool readBetween : {true, false}) {
        // New objects for each pass, since the steps leave the previous chain rearranged.
        Chain c{GameObject::Create("Root")->transform(), GameObject::Create("Mid")->transform(),
                GameObject::Create("Leaf")->transform(), GameObject::Create("Other")->transform()};
        c.mid->SetParent(c.root);
        c.leaf->SetParent(c.mid);
        c.leaf->SetLocalPosition({0, 1, 0});
        for (const Step& s : steps) {
            if (readBetween) {
                // The results are thrown away; the calls are made so that the poses have been
                // computed before the change.
                c.leaf->position();
                c.mid->rotation();
            }
            s.change(c);
            ExpectMatches(c.leaf, s.name);
            ExpectMatches(c.mid, s.name);
        }
    }
}

TEST_F(TransformCache, WorldVersionMovesWhenAnAncestorMoves) {
    Transform* root = GameObject::Create("Root")->transform();
    Transform* leaf = GameObject::Create("Leaf")->transform();
    leaf->SetParent(root);
    leaf->position();
    const unsigned seen = leaf->worldVersion();
    root->SetLocalPosition({1, 0, 0});
    // The version is asked for before the position is read again, so it has to reflect the
    // ancestor's move by itself. Only inequality is tested, so the size of the step is free.
    EXPECT_NE(leaf->worldVersion(), seen);
    EXPECT_FLOAT_EQ(leaf->position().x, 1.0f);
    const unsigned again = leaf->worldVersion();
    EXPECT_EQ(leaf->worldVersion(), again);  // reading does not count as a change
}

namespace {
// Not a component type, so a lookup can reach it only by casting across from a component that also
// implements it.
struct Tappable {
    virtual ~Tappable() = default;
    virtual int Tap() = 0;
};
struct Base : Behaviour {};
struct Derived : Base, Tappable {
    int Tap() override { return 7; }
};
struct Plain : Component {};
}  // namespace

// Lookups by type id answer like dynamic_cast: base classes, cross casts to an interface, and
// a negative answer for one type leaving other types alone.
TEST_F(TransformCache, ComponentLookupsByTypeIdMatchDynamicCast) {
    GameObject* go = GameObject::Create("X");
    go->AddComponent<Plain>();
    Derived* d = go->AddComponent<Derived>();
    GameObject* other = GameObject::Create("Y");
    Base* b = other->AddComponent<Base>();
    for (int round = 0; round < 2; ++round) {  // the second round reads the remembered answers
        // Plain was added before Derived but is not a Behaviour, so the Behaviour lookup below
        // must pass over it.
        EXPECT_EQ(go->GetComponent<Base>(), d);
        EXPECT_EQ(go->GetComponent<Derived>(), d);
        EXPECT_EQ(go->GetComponent<Behaviour>(), d);
        ASSERT_NE(go->GetComponent<Tappable>(), nullptr);
        // Calls through the returned pointer, because Tappable is a second base of Derived. A
        // pointer that was not adjusted to that base could pass the null check and still call the
        // wrong function.
        EXPECT_EQ(go->GetComponent<Tappable>()->Tap(), 7);
        EXPECT_EQ(go->GetComponent<Transform>(), go->transform());
        // The transform that the object already has, plus Plain and Derived.
        EXPECT_EQ(go->GetComponents<Component>().size(), 3u);
        EXPECT_EQ(other->GetComponent<Base>(), b);
        // The object X has a Derived and Y has only a Base, so an answer remembered for one object
        // must not be given for the other.
        EXPECT_EQ(other->GetComponent<Derived>(), nullptr);
        EXPECT_EQ(other->GetComponent<Tappable>(), nullptr);
        EXPECT_EQ(other->GetComponent<Probe>(), nullptr);
    }
}
