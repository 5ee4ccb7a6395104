/*
 * Runs the Bullet collision scene behind trigger messages and ray casts. Add and Remove maintain
 * the list of members, while Insert and Withdraw put their objects into the scene and take them
 * out, as Refresh or a remade shape requires. Step syncs all members in full, lets Bullet find
 * contacts and compares the overlaps with those of the step before to send enter and exit
 * messages. Raycast and RaycastAll do a lighter sync, collect candidates from the broadphase in
 * Walk and then test the shapes themselves.
 */
#include "platform/physics/detail/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <set>

#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/BulletMath.h"
#include "platform/physics/detail/ColliderState.h"
#include "platform/physics/detail/RayPrimitives.h"

namespace detail {
namespace {
Collider* Owner(const btCollisionObject* o) {
    return static_cast<Collider*>(o->getUserPointer());
}

// Only trigger-against-body pairs go on to the narrow phase; ray casts do not use pairs.
struct TriggerPairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const int a = static_cast<btCollisionObject*>(p0->m_clientObject)->getUserIndex();
        const int b = static_cast<btCollisionObject*>(p1->m_clientObject)->getUserIndex();
        // Both orders are tried because Bullet may pass the pair either way round. Indices 3 (a
        // trigger on a body) and 1 (a plain trigger) pass; 1 with 1 or 2 with 2 do not.
        return ((a & kTriggerBit) && (b & kBodyBit)) || ((b & kTriggerBit) && (a & kBodyBit));
    }
};

bool IgnoresTriggers(QueryTriggerInteraction q, bool hitTriggers) {
    return q == QueryTriggerInteraction::Ignore ||
           (q == QueryTriggerInteraction::UseGlobal && !hitTriggers);
}

// Tells the behaviours of `to`'s object that it met `other`.
template <class F>
void Tell(Collider* to, Collider* other, F message) {
    SendToBehaviours(*to->gameObject(), [&](Behaviour* b) { message(b, other); });
}
}  // namespace

// Member order matters: the scene holds pointers to the members above it, so it has to be built
// last and destroyed first.
struct PhysicsWorld::Bullet {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    TriggerPairFilter filter;
    btCollisionWorld scene{&dispatcher, &broadphase, &config};
    Bullet() { scene.getPairCache()->setOverlapFilterCallback(&filter); }
};

PhysicsWorld::PhysicsWorld(Engine& engine) : bullet_(std::make_unique<Bullet>()) {
    engine.AddHook(FramePhase::Physics, [this] { Step(); });
}

PhysicsWorld::~PhysicsWorld() {
    for (Collider* c : colliders_) {
        bullet_->scene.removeCollisionObject(&c->state_->object);
        // A collider can outlive the world; with these marks cleared, its destructor does not ask
        // for a removal.
        c->state_->inWorld = false;
        c->state_->index = -1;
    }
}

PhysicsWorld* PhysicsWorld::Get() {
    Engine* e = Engine::CurrentOrNull();
    return e ? &e->Subsystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::Add(Collider* c) {
    auto& st = *c->state_;
    if (st.index >= 0) return;
    st.index = static_cast<int>(colliders_.size());
    colliders_.push_back(c);
    // Nothing enters the Bullet scene yet. The reset version and flags make the next Refresh treat
    // the collider as new, and membersChanged_ keeps a query's Sync from skipping it.
    st.syncedVersion = ~0u;
    st.flags = -1;
    membersChanged_ = true;
}

void PhysicsWorld::Remove(Collider* c) {
    auto& st = *c->state_;
    if (st.index < 0) return;
    Withdraw(c);
    // The last entry fills the gap: removing index 1 of four moves entry 3 to 1 and corrects its
    // index. If c is itself the last, it is written onto itself, so its index may be set to -1
    // only afterwards.
    colliders_[st.index] = colliders_.back();
    colliders_[st.index]->state_->index = st.index;
    colliders_.pop_back();
    st.index = -1;
    const int id = c->GetInstanceID();
    // With its pairs forgotten, Step finds no departure to report, and a collider enabled again
    // inside a volume counts as entering anew.
    std::erase_if(overlaps_,
                  [id](const auto& e) { return e.first.first == id || e.first.second == id; });
}

void PhysicsWorld::Withdraw(Collider* c) {
    auto& st = *c->state_;
    if (!st.inWorld) return;
    bullet_->scene.removeCollisionObject(&st.object);
    st.inWorld = false;
}

void PhysicsWorld::Insert(Collider* c) {
    auto& st = *c->state_;
    if (st.inWorld) return;
    // The group is the layer's bit, so layer 2 gives 4, and masking with 31 keeps the shift in
    // range. Ray casts compare this group with their layer mask in Candidates::process.
    bullet_->scene.addCollisionObject(&st.object, 1 << (st.layer & 31), -1);
    st.inWorld = true;
}

void PhysicsWorld::Refresh(Collider* c, bool full) {
    auto& st = *c->state_;
    Transform* t = c->transform();
    const bool moved = t->worldVersion() != st.syncedVersion;
    if (moved || full || !st.made) c->RefreshShape();  // the scale may have changed
    const int layer = c->gameObject()->layer();
    int bodyBit = st.flags < 0 ? 0 : (st.flags & kBodyBit);  // between steps it stays as it was
    // Looking up the body walks up the parents, so it is left to the full pass. A collider first
    // met by a query starts without the body bit and gets it at the next step.
    if (full) {
        Rigidbody* body = c->attachedRigidbody();
        bodyBit = body && body->isActiveAndEnabled() && body->detectCollisions ? kBodyBit : 0;
    }
    const int flags = (c->isTrigger ? kTriggerBit : 0) | bodyBit;
    // Bullet takes the group when an object is added and asks the pair filter when a pair forms,
    // so new flags or a new layer need the object to leave and re-enter the scene. The pose is set
    // before Insert because adding computes the object's box from it.
    if (flags != st.flags || layer != st.layer || !st.inWorld) {
        Withdraw(c);
        st.flags = flags;
        st.layer = layer;
        st.object.setUserIndex(flags);
        glm::vec3 p;
        glm::quat r;
        c->WorldPose(p, r);
        st.object.setWorldTransform(ToBt(p, r));
        st.syncedVersion = t->worldVersion();
        Insert(c);
        return;
    }
    // A shape remade without movement needs nothing more: RefreshShape has already reinserted the
    // object with its new box.
    if (!moved) return;
    glm::vec3 p;
    glm::quat r;
    c->WorldPose(p, r);
    st.object.setWorldTransform(ToBt(p, r));
    st.syncedVersion = t->worldVersion();  // read after the pose, so later changes show
    // Ray casts walk the broadphase without a detection pass, so the box has to follow the pose
    // here.
    bullet_->scene.updateSingleAabb(&st.object);
}

void PhysicsWorld::Sync(bool full) {
    // A query costs almost nothing while no transform changed and no collider joined. Flipping
    // isTrigger affects neither test, so queries notice it after a transform change, a new member
    // or the next step.
    if (!full && !membersChanged_ && syncedChanges_ == Transform::changeCount()) return;
    for (size_t i = 0; i < colliders_.size(); ++i) Refresh(colliders_[i], full);
    membersChanged_ = false;
    syncedChanges_ = Transform::changeCount();
}

void PhysicsWorld::Step() {
    Sync(true);
    bullet_->scene.performDiscreteCollisionDetection();
    std::map<std::pair<int, int>, Overlap> now;
    btDispatcher* d = bullet_->scene.getDispatcher();
    for (int m = 0; m < d->getNumManifolds(); ++m) {
        const btPersistentManifold* manifold = d->getManifoldByIndexInternal(m);
        // Bullet keeps contact points for shapes that are close but still apart, so a manifold
        // alone proves no overlap. A distance of 0.01 is a gap; 0 or -0.01 counts as touching.
        bool touching = false;
        for (int k = 0; k < manifold->getNumContacts() && !touching; ++k)
            touching = manifold->getContactPoint(k).getDistance() <= 0;
        if (!touching) continue;
        Collider* a = Owner(manifold->getBody0());
        Collider* b = Owner(manifold->getBody1());
        // Ordering by id gives a pair the same key whichever body Bullet lists first: ids 9 and 4
        // become {4, 9}. Without this, a swap between steps would look like an exit and an entry.
        if (a->GetInstanceID() > b->GetInstanceID()) std::swap(a, b);
        now[{a->GetInstanceID(), b->GetInstanceID()}] = {a, b};
    }
    std::vector<Overlap> entered, left;
    for (auto& [key, o] : now)
        if (!overlaps_.count(key)) entered.push_back(o);
    for (auto& [key, o] : overlaps_)
        if (!now.count(key)) left.push_back(o);
    // Stored before any message goes out, so a handler that disables a collider has Remove erase
    // its pairs from the new map.
    overlaps_ = std::move(now);
    auto enter = [](Behaviour* b, Collider* other) { b->OnTriggerEnter(other); };
    auto exit = [](Behaviour* b, Collider* other) { b->OnTriggerExit(other); };
    for (auto& o : entered) {
        if (o.a && o.b) Tell(o.a.get(), o.b.get(), enter);
        // Tested again because the handler that just ran may have destroyed either collider.
        if (o.a && o.b) Tell(o.b.get(), o.a.get(), enter);
    }
    for (auto& o : left) {
        if (o.a && o.b) Tell(o.a.get(), o.b.get(), exit);
        if (o.a && o.b) Tell(o.b.get(), o.a.get(), exit);
    }
}

namespace {
bool RayEnds(const Ray& ray, float maxDistance, btVector3& from, btVector3& to, float& length) {
    // The negated comparison also refuses a NaN distance. A direction of almost no length cannot
    // be normalized, so it counts as a miss.
    if (glm::length(ray.direction) < 1e-12f || !(maxDistance > 0)) return false;
    // The default distance of 1e30 is cut down here, which keeps the end point within a range the
    // float maths can handle.
    length = std::min(maxDistance, kLongestRay);
    from = ToBt(ray.origin);
    to = ToBt(ray.origin + glm::normalize(ray.direction) * length);
    return true;
}
}  // namespace

namespace {
// Gathers what the ray's broadphase walk meets, with where the ray enters each box, so the
// narrow phase can go nearest first and stop past the best hit.
struct Candidates final : btBroadphaseRayCallback {
    btVector3 from, dir;
    int layerMask = ~0;
    bool ignoreTriggers = false;
    std::vector<std::pair<float, btCollisionObject*>>& found;
    Candidates(const btVector3& a, const btVector3& b,
               std::vector<std::pair<float, btCollisionObject*>>& out)
        : from(a), dir((b - a).normalized()), found(out) {
        for (int i = 0; i < 3; ++i) {
            // The broadphase walk reads these base class fields, so they must be filled before
            // rayTest. On an axis the ray does not move along, a large finite number replaces
            // infinity, because 0 times infinity would give NaN when the origin lies exactly on a
            // box face.
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        // As dir has unit length, this is the ray's length, and the values compared in process are
        // distances.
        m_lambda_max = dir.dot(b - a);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!(proxy->m_collisionFilterGroup & layerMask)) return true;
        if (ignoreTriggers && (o->getUserIndex() & kTriggerBit)) return true;
        // Narrows the ray to the stretch inside all three pairs of box faces. For a ray of length
        // 10 along x from 0, a box from 3 to 5 gives enter 3 and leave 5 and is kept; one from 12
        // to 14 gives 12 and 10 and is dropped. A ray starting inside a box enters at 0.
        float enter = 0, leave = m_lambda_max;
        for (int i = 0; i < 3; ++i) {
            float t0 = (proxy->m_aabbMin[i] - from[i]) * m_rayDirectionInverse[i];
            float t1 = (proxy->m_aabbMax[i] - from[i]) * m_rayDirectionInverse[i];
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
        }
        if (enter <= leave) found.emplace_back(enter, o);
        return true;
    }
};

bool HitOne(const btCollisionObject* object, const btVector3& from, const btVector3& dir,
            float length, float limit, float& t, btVector3& normal) {
    // Uses the pose stored at the last sync, so callers run Sync first.
    return RayHitsObject(*object, object->getCollisionShape(), object->getWorldTransform(), from,
                         dir, length, limit, t, normal);
}
}  // namespace

void PhysicsWorld::Walk(const btVector3& from, const btVector3& to, int layerMask,
                        QueryTriggerInteraction q) {
    // The buffer is shared by both kinds of ray cast, and its contents last until the next Walk.
    candidates_.clear();
    Candidates walk(from, to, candidates_);
    walk.layerMask = layerMask;
    walk.ignoreTriggers = IgnoresTriggers(q, Physics::queriesHitTriggers());
    bullet_->broadphase.rayTest(from, to, walk);
    std::sort(candidates_.begin(), candidates_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction q) {
    btVector3 from, to;
    float length;
    if (!RayEnds(ray, maxDistance, from, to, length)) return false;
    Sync(false);
    Walk(from, to, layerMask, q);
    const btVector3 dir = (to - from) / length;
    // Starts past the ray's end, then shrinks with each hit and serves as the limit for later
    // tests. If boxes are entered at 2, 4 and 7 and the first is hit at 5, the second is still
    // tested, since its shape may be nearer, and the third ends the loop.
    float best = length + 1;
    btVector3 bestNormal;
    const btCollisionObject* bestObject = nullptr;
    for (const auto& [enter, object] : candidates_) {
        if (enter > best) break;  // nothing further on can be nearer
        float t;
        btVector3 n;
        if (HitOne(object, from, dir, length, best, t, n))
            best = t, bestNormal = n, bestObject = object;
    }
    if (!bestObject) return false;
    hit.point = FromBt(from + dir * best);
    hit.normal = glm::normalize(FromBt(bestNormal));
    hit.distance = best;
    hit.collider = Owner(bestObject);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                                 QueryTriggerInteraction q) {
    std::vector<RaycastHit> hits;
    btVector3 from, to;
    float length;
    if (!RayEnds(ray, maxDistance, from, to, length)) return hits;
    Sync(false);
    Walk(from, to, layerMask, q);
    const btVector3 dir = (to - from) / length;
    for (const auto& [enter, object] : candidates_) {
        float t;
        btVector3 n;
        // The limit stays fixed here, unlike in Raycast, so a near hit does not hide those behind
        // it.
        if (!HitOne(object, from, dir, length, length + 1, t, n)) continue;
        hits.push_back({FromBt(from + dir * t), glm::normalize(FromBt(n)), t, Owner(object)});
    }
    // Candidates come in order of box entry, which can differ from the order of hits: a box
    // entered at 2 may be hit at 6, and one entered at 3 at 4.
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

}  // namespace detail
