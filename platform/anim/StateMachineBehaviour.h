#pragma once
// Behaviours placed on animator states. A controller asset names them by type
// ("behaviours": [{"type": "CharacterAnimationBehaviour", "fields": {...}}]); each animator
// makes its own object per entry from this registry, so content can name code. Enter and exit
// come from the animator's update, after the step that caused them: a state is entered when a
// transition into it starts, and exited when the transition away from it ends (for a cut, the
// exit comes first).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Json.h"
#include "platform/engine/Result.h"

class Animator;

struct AnimatorStateInfo {
    std::string name;
    int layer = 0;
    float normalizedTime = 0;  // whole loops count: 2.25 is a quarter into the third loop
    float length = 0;          // seconds of one loop
    float speed = 1;
    bool loop = false;
    bool IsName(std::string_view stateName) const { return name == stateName; }
};

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/,
                              int /*layer*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/,
                             int /*layer*/) {}
};

class StateMachineBehaviours {
public:
    using Factory =
        std::function<Result<std::unique_ptr<StateMachineBehaviour>>(const Json& fields)>;

    template <class T>
    static void Register(const std::string& name) {
        Add(name, [](const Json& fields) -> Result<std::unique_ptr<StateMachineBehaviour>> {
            auto b = std::make_unique<T>();
            if constexpr (HasFields<T>) {
                if (!fields.is_null())
                    if (std::string error = FromJson(fields, *b); !error.empty())
                        return Error{error};
            }
            return std::unique_ptr<StateMachineBehaviour>(std::move(b));
        });
    }
    static void Add(const std::string& name, Factory factory);
    // An error when the type is unknown or its fields are bad.
    static Result<std::unique_ptr<StateMachineBehaviour>> Create(const std::string& name,
                                                                 const Json& fields);
};
