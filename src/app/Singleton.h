#pragma once
// Base of every long-lived service: one live instance per type, reached through Instance().
#include <string>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TypeName.h"

namespace Vexo::Util {

template <class T>
class Singleton : public Behaviour {
public:
    // The registered instance; else an active one found in the scene (one loaded but not yet
    // woken is woken first); else a new object named after the type. A destroyed instance
    // counts as none.
    static T* Instance() {
        if (T* found = Existing()) return found;
        GameObject* go = GameObject::Create(std::string(ShortTypeName<T>()));
        T* created = go->AddComponent<T>();
        _instance = created;
        return created;
    }

    static bool IsInstantiated() { return static_cast<bool>(_instance); }

    // The registered instance, else an active one in the scene; never makes one.
    static T* Existing() {
        if (T* live = _instance.get()) return live;
        T* found = FindObjectOfType<T>();
        if (!found) found = WakeLoaded();
        if (found) _instance = found;
        return found;
    }

    void Awake() override { RegisterInstance(); }

protected:
    // The wake-up registration: the first to wake becomes the instance; a later duplicate
    // removes its whole object.
    void RegisterInstance() {
        T* self = static_cast<T*>(this);
        T* registered = _instance.get();
        if (!registered) {
            _instance = self;
            return;
        }
        if (registered == self) return;
        Debug::Log("Destroying " + gameObject()->name() + " as " +
                   registered->gameObject()->name() + " is already the instance.");
        Destroy(gameObject());
    }

private:
    // A scene wakes its top-level objects one at a time, so an object that wakes early can reach
    // for a service whose object is loaded but still waiting its turn. That one is the instance:
    // its tree is woken now (its Awake registers it) instead of a second one being made.
    static T* WakeLoaded() {
        for (T* candidate : FindObjectsOfType<T>(true)) {
            GameObject* top = PendingTop(candidate->gameObject());
            if (!top) continue;
            top->WakeNow();
            if (T* live = _instance.get()) return live;
            if (candidate->gameObject()->activeInHierarchy()) return candidate;
        }
        return nullptr;
    }
    // The pending top-level object above (or at) an object that will wake with it, or none.
    static GameObject* PendingTop(GameObject* go) {
        if (go->activeInHierarchy()) return nullptr;
        for (Transform* t = go->transform(); t; t = t->parent()) {
            GameObject* g = t->gameObject();
            if (!g->activeSelf() || g->building() || g->destroyPending()) return nullptr;
            if (g->wakePending()) return g;
        }
        return nullptr;
    }

    static inline Ref<T> _instance;
};

}  // namespace Vexo::Util
