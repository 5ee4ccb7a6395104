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
    // The registered instance; else an active one found in the scene; else a new object named
    // after the type. A destroyed instance counts as none.
    static T* Instance() {
        if (T* live = _instance.get()) return live;
        if (T* found = FindObjectOfType<T>()) {
            _instance = found;
            return found;
        }
        GameObject* go = GameObject::Create(std::string(ShortTypeName<T>()));
        T* created = go->AddComponent<T>();
        _instance = created;
        return created;
    }

    static bool IsInstantiated() { return static_cast<bool>(_instance); }

    // The registered instance, else an active one in the scene; never makes one.
    static T* Existing() {
        if (T* live = _instance.get()) return live;
        if (T* found = FindObjectOfType<T>()) {
            _instance = found;
            return found;
        }
        return nullptr;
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
        Debug::Log("Destroying " + gameObject()->name() + " as " + registered->gameObject()->name() +
                   " is already the instance.");
        Destroy(gameObject());
    }

private:
    static inline Ref<T> _instance;
};

}  // namespace Vexo::Util
