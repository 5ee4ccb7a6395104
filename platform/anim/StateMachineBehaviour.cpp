/*
 * Keeps a process-wide table from type names to factories; Create runs the matching factory on
 * every call and puts the type name in front of its error. A type must be added before it is
 * created.
 */
#include "platform/anim/StateMachineBehaviour.h"

namespace {
std::map<std::string, StateMachineBehaviours::Factory>& Table() {
    static std::map<std::string, StateMachineBehaviours::Factory> table;
    return table;
}
}  // namespace

void StateMachineBehaviours::Add(const std::string& name, Factory factory) {
    Table()[name] = std::move(factory);
}

Result<std::unique_ptr<StateMachineBehaviour>> StateMachineBehaviours::Create(
    const std::string& name, const Json& fields) {
    auto it = Table().find(name);
    if (it == Table().end()) return Error{"no state behaviour type '" + name + "'"};
    auto made = it->second(fields);
    if (!made) return Error{"state behaviour '" + name + "': " + made.error()};
    return made;
}
