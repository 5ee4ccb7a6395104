/*
 * Builds each test object while it is inactive, so its component goes live with the position and
 * settings already in place.
 */
#pragma once
// A world with helpers to place colliders.
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/EngineFixture.h"

class PhysicsFixture : public EngineFixture {
protected:
    template <class C>
    C* Place(const std::string& name, glm::vec3 position,
             const std::function<void(C*)>& setup = {}) {
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);
        go->transform()->SetPosition(position);
        C* c = go->AddComponent<C>();
        // Without a setup the component keeps its default values, which several ray tests rely on.
        if (setup) setup(c);
        go->SetActive(true);
        return c;
    }
};
