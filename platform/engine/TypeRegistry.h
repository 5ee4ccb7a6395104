#pragma once
// Names for component types (prefabs and scene files name them), their field lists, and
// methods that scene data may call by name. Each library registers its types in a
// Register...Types() function that the host and tests call once.
#include <functional>
#include <map>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Json.h"
#include "platform/engine/Result.h"
#include "platform/engine/TypeName.h"

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<Component*(GameObject&)> add;
    std::function<std::string(Component&, const Json&, FieldContext&)> read;  // error text
    std::function<Json(Component&, FieldContext&)> write;
};

class TypeRegistry {
public:
    static TypeRegistry& Instance();

    template <class T>
    void RegisterComponent(std::string name = std::string(ShortTypeName<T>())) {
        ComponentType t;
        t.name = name;
        t.type = typeid(T);
        t.add = [](GameObject& go) -> Component* { return go.AddComponent<T>(); };
        if constexpr (HasFields<T>) {
            t.read = [](Component& c, const Json& j, FieldContext& ctx) {
                return FromJson(j, static_cast<T&>(c), &ctx);
            };
            t.write = [](Component& c, FieldContext& ctx) {
                return ToJson(static_cast<T&>(c), &ctx);
            };
        } else {
            t.read = [](Component&, const Json&, FieldContext&) { return std::string(); };
            t.write = [](Component&, FieldContext&) { return Json::object(); };
        }
        Add(std::move(t));
    }

    const ComponentType* Find(const std::string& name) const;
    const ComponentType* Find(std::type_index type) const;

    // A method scene data can call: void() or void(Arg) with Arg read from JSON.
    template <class T>
    void RegisterMethod(const std::string& name, void (T::*method)()) {
        methods_[name].push_back([method](Object* o, const Json&, FieldContext*) -> Result<bool> {
            auto* t = dynamic_cast<T*>(o);
            if (!t) return false;
            (t->*method)();
            return true;
        });
    }
    template <class T, class A>
    void RegisterMethod(const std::string& name, void (T::*method)(A)) {
        methods_[name].push_back([method](Object* o, const Json& arg,
                                          FieldContext* context) -> Result<bool> {
            auto* t = dynamic_cast<T*>(o);
            if (!t) return false;
            std::decay_t<A> value{};
            // Without a context an asset argument reads as empty rather than failing.
            const bool unread = arg.is_null() || (IsSharedPtr<std::decay_t<A>>::value && !context);
            if (!unread) {
                std::string error;
                if (!ReadValue(arg, value, context, error))
                    return Error{error.empty() ? "wrong type" : error};
            }
            (t->*method)(value);
            return true;
        });
    }

    // Calls `method` on target (or on a component of a target object). False when nothing
    // of that name is registered for the target's type. An argument naming an asset is read
    // through `context` (none: it reads as empty). An argument that does not read as the
    // method's parameter is logged with the object and method named, and the method is not
    // called (true: the name was found).
    bool Invoke(Object* target, const std::string& method, const Json& argument,
                FieldContext* context = nullptr) const;

private:
    void Add(ComponentType t);
    std::vector<ComponentType> types_;
    std::map<std::string, size_t> byName_;
    std::map<std::type_index, size_t> byType_;
    // Per name, one entry per registering type: false when the object is not of that type,
    // an error when the argument does not read.
    using MethodCall = std::function<Result<bool>(Object*, const Json&, FieldContext*)>;
    std::map<std::string, std::vector<MethodCall>> methods_;
};

// Scene-data callback list (a button's click list, an interaction's tap list): calls by target
// and method name.
struct PersistentCall {
    Ref<Object> target;
    std::string method;
    Json argument;
    template <class V>
    void Fields(V& v) {
        v("target", target);
        v("method", method);
        v("argument", argument);
    }
};

template <>
struct JsonIO<Json> {
    static Json Write(const Json& v, FieldContext*) { return v; }
    static bool Read(const Json& j, Json& v, FieldContext*, std::string&) {
        v = j;
        return true;
    }
};

class CallbackList {
public:
    std::vector<PersistentCall> calls;
    // Code-side listeners, called after the scene-data ones.
    Event<> listeners;

    void Invoke() const;
    template <class V>
    void Fields(V& v) {
        v("calls", calls);
    }
};

void RegisterEngineTypes();
