/*
 * Maps type names to factories and makes a new state behaviour from the one asked for, naming the
 * type in any error.
 */
#include "platform/anim/StateMachineBehaviour.h"

namespace {
// Built on first use, so registering during static initialisation works in whatever order the
// files run.
std::map<std::string, StateMachineBehaviours::Factory>& Table() {
    static std::map<std::string, StateMachineBehaviours::Factory> table;
    return table;
}
}  // namespace

void StateMachineBehaviours::Add(const std::string& name, Factory factory) { Table()[name] = std::move(factory); }

std::unique_ptr<StateMachineBehaviour> StateMachineBehaviours::Create(const std::string& name, const Json& fields,
                                                                      std::string& error) {
    auto it = Table().find(name);
    if (it == Table().end()) {
        error = "no state behaviour type '" + name + "'";
        return nullptr;
    }
    // The caller must pass an empty error: leftover text would read as a failure of this factory.
    auto made = it->second(fields, error);
    if (!error.empty()) error = "state behaviour '" + name + "': " + error;
    return made;
}
