#pragma once
// A control's event: calls set in scene data (by target and method name) plus listeners added
// from code. Scene calls run first, in order; a scene call without an argument of its own
// receives the event's value. RemoveListener takes off one matching listener; RemoveAllListeners
// clears the code listeners and leaves the scene calls in place.
#include <utility>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Event.h"
#include "platform/engine/TypeRegistry.h"

template <class... Args>
class UiEvent {
public:
    using Listener = Delegate<Args...>;

    std::vector<PersistentCall> calls;

    // Returns the listener, which removes it again: e.AddListener(lambda) / {this, &T::OnX}.
    Listener AddListener(Listener listener) {
        listeners_ += listener;
        return listener;
    }
    void RemoveListener(const Listener& listener) { listeners_ -= listener; }
    // A listener that stays until the returned connection ends (see Event::Connect).
    [[nodiscard]] Connection Connect(Listener listener) {
        return listeners_.Connect(std::move(listener));
    }
    void RemoveAllListeners() { listeners_.Clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.count()); }

    void Invoke(Args... args) const {
        for (const PersistentCall& call : calls) {
            if (!call.target) continue;  // a destroyed target is skipped
            Json argument = call.argument;
            if constexpr (sizeof...(Args) == 1)
                if (argument.is_null()) argument = (WriteValue(args, nullptr), ...);
            if (!TypeRegistry::Instance().Invoke(call.target.get(), call.method, argument))
                Debug::LogError("No method '" + call.method + "' on '" + call.target->name() + "'");
        }
        listeners_.Invoke(args...);
    }

    template <class V>
    void Fields(V& v) {
        v("calls", calls);
    }

private:
    Event<Args...> listeners_;
};
