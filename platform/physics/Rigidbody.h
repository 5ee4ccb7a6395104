#pragma once
// Makes the colliders on its object and below it a body: a body entering or leaving a trigger
// volume raises the trigger messages. Bodies move with their transforms (there is no dynamics
// simulation); the AR camera carries one with a small sphere collider so that walking up to an
// object triggers it.
#include "platform/engine/Behaviour.h"

class Rigidbody final : public Behaviour {
public:
    // Off: the body's colliders stay in ray casts but enter no trigger volume.
    bool detectCollisions = true;

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("detectCollisions", detectCollisions);
    }
};
