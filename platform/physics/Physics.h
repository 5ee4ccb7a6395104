#pragma once
// Scene queries and the fixed physics step.
//
// Each fixed step (after FixedUpdate, before routines waiting with FixedStep resume) the
// collision scene takes the colliders' current poses and sizes and raises trigger messages:
// OnTriggerEnter when a body first overlaps a trigger volume, OnTriggerExit when it no longer
// does; a collider that is disabled or destroyed while inside leaves without a message.
// Queries between steps see every transform change made up to the query (poses are brought
// in line first when anything moved); size changes wait for the next step or SyncTransforms.
// Main thread only.
#include <vector>

#include "platform/physics/Collider.h"

enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;

    // Whether queries hit trigger colliders when asked with UseGlobal.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool on);

    // The nearest hit along the ray within maxDistance, on the layers of layerMask.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = 1e30f,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, float maxDistance = 1e30f,
                        int layerMask = DefaultRaycastLayers);
    // Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        const Ray& ray, float maxDistance = 1e30f, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Brings every collider's pose and size in line now.
    static void SyncTransforms();
};

void RegisterPhysicsTypes();
