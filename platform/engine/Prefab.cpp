/*
 * Turns a JSON document of objects into a live tree, writes a tree back into such a document, and
 * clones a tree by doing both in turn. Loading first checks the document's shape, object count and
 * depth, then runs TreeBuilder's steps in a fixed order, each relying on the tables the earlier
 * ones filled. LoadContext and SaveContext carry the link between document ids and objects, so
 * references inside a tree stay inside its copy. A failed load destroys the listed objects and
 * returns a message with no roots.
 */
#include "platform/engine/Prefab.h"

#include <map>
#include <unordered_map>
#include <unordered_set>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LoadBudget.h"
#include "platform/engine/TypeRegistry.h"

namespace {

class LoadContext final : public FieldContext {
public:
    // Document id to object. A node entry holds null here until Adopt fills it in; ReadRef only
    // runs in the last building step, when FindNodes has already refused any entry left null.
    std::map<int64_t, GameObject*> objects;
    // Set by TreeBuilder's constructor before any read, and dereferenced without a test in
    // ReadAsset.
    const PrefabLoadOptions* options = nullptr;

    Result<Object*> ReadRef(const Json& v) override {
        if (!v.is_object()) return Error{"a reference must be an object like {\"object\": 3}"};
        // The form SaveContext writes for targets outside the tree. It is tried before "object",
        // and an id that is no longer live gives a null object, not an error.
        if (auto inst = v.find("instance"); inst != v.end() && inst->is_number_integer()) {
            return Object::FindByInstanceID(inst->get<int>());
        }
        auto id = v.find("object");
        if (id == v.end() || !id->is_number_integer())
            return Error{"a reference needs an \"object\" id"};
        auto it = objects.find(id->get<int64_t>());
        if (it == objects.end())
            return Error{"no object with id " + std::to_string(id->get<int64_t>())};
        GameObject* go = it->second;
        auto type = v.find("type");
        if (type == v.end()) return static_cast<Object*>(go);
        if (!type->is_string()) return Error{"a reference's \"type\" must be a text"};
        // Answered before the registry is asked, matching SaveContext, which writes this name
        // without a registry lookup too.
        if (*type == "Transform") return static_cast<Object*>(go->transform());
        const ComponentType* t = TypeRegistry::Instance().Find(type->get<std::string>());
        if (!t) return Error{"unknown component type '" + type->get<std::string>() + "'"};
        // Counts only components of exactly the named type, from 0. With components A, B, A and
        // index 1, the first A lowers it to 0, B fails the type test and leaves it alone, and the
        // second A matches.
        int index = v.value("index", 0);
        for (auto& c : go->components()) {
            const Component& component = *c;  // typeid of a plain reference evaluates nothing
            if (std::type_index(typeid(component)) == t->type && index-- == 0)
                return static_cast<Object*>(c.get());
        }
        return Error{"object " + std::to_string(it->first) + " has no " + t->name};
    }

    Result<std::shared_ptr<Asset>> ReadAsset(const std::string& path,
                                             std::type_index type) override {
        if (!options->assets) return FieldContext::ReadAsset(path, type);
        std::string error;
        std::shared_ptr<Asset> asset = options->assets(path, type, error);
        if (!error.empty()) return Error{error};
        return asset;
    }
};

class SaveContext final : public FieldContext {
public:
    // Must hold the whole tree before the first field is written, because a target not found here
    // is written as an outside instance. Ids start at 1, since a "parent" of 0 means none.
    std::unordered_map<const GameObject*, int> ids;
    // Filled as a side effect of writing fields; Instantiate looks assets up here by path, so a
    // clone gets the same asset objects without loading them again.
    std::map<std::string, std::shared_ptr<const Asset>> assets;

    Json WriteAsset(const std::shared_ptr<const Asset>& asset) override {
        assets[asset->path] = asset;
        return FieldContext::WriteAsset(asset);
    }

    // Inside the tree a target becomes its document id; anything else becomes a run-time instance
    // id, which only resolves while that object lives. Null never arrives here, as WriteValue has
    // already written it as null.
    Json WriteRef(const Object* o) override {
        if (auto* go = dynamic_cast<const GameObject*>(o)) {
            auto it = ids.find(go);
            return it != ids.end() ? Json{{"object", it->second}}
                                   : Json{{"instance", o->GetInstanceID()}};
        }
        if (auto* c = dynamic_cast<const Component*>(o)) {
            auto it = ids.find(c->gameObject());
            if (it != ids.end() && dynamic_cast<const Transform*>(c))
                return Json{{"object", it->second}, {"type", "Transform"}};
            const ComponentType* t = TypeRegistry::Instance().Find(std::type_index(typeid(*c)));
            if (it == ids.end() || !t) return Json{{"instance", o->GetInstanceID()}};
            // Counts siblings of the same exact type that come before the target, the number
            // ReadRef counts down. For A, B, A the second A gets 1; the first gets 0, which is
            // left out because reading defaults to 0.
            int index = 0;
            for (auto& other : c->gameObject()->components()) {
                if (other.get() == c) break;
                const Component& sibling = *other;
                if (std::type_index(typeid(sibling)) == t->type) ++index;
            }
            Json j{{"object", it->second}, {"type", t->name}};
            if (index) j["index"] = index;
            return j;
        }
        return Json{{"instance", o->GetInstanceID()}};
    }
};

// Empty when no entry sits deeper than the limit; parents are followed by id, each entry's
// depth worked out once, so a long chain costs its length and a loop is left to the caller.
std::string CheckDepths(const Json& objects) {
    // Entries without an integer id are passed over here, as CreateObjects refuses them with its
    // own message. A parent that is absent or not an integer counts as 0, the top.
    std::unordered_map<int64_t, int64_t> parentOf;
    for (const Json& e : objects)
        if (e.is_object() && e.contains("id") && e["id"].is_number_integer()) {
            const auto parent = e.find("parent");
            parentOf[e["id"].get<int64_t>()] =
                parent != e.end() && parent->is_number_integer() ? parent->get<int64_t>() : 0;
        }
    // Levels are counted from 1 at the top. With 3 under 2 under 1, the walk from 3 stores 1, 2
    // and 3 for ids 1, 2 and 3; a later walk from 4 under 3 stops at the known 3 and stores 4.
    std::unordered_map<int64_t, int> depth;
    std::vector<int64_t> chain;
    std::unordered_set<int64_t> onChain;
    for (const auto& [id, parent] : parentOf) {
        chain.clear();
        onChain.clear();
        int64_t at = id;
        int base = 0;
        bool loop = false;
        // Up to a known depth, the top, a missing parent, or past the limit.
        while (true) {
            if (auto known = depth.find(at); known != depth.end()) {
                base = known->second;
                break;
            }
            // An id met twice on one walk means a loop. Such walks store no depth, so no later
            // walk can build on one.
            if (!onChain.insert(at).second) {
                loop = true;
                break;
            }
            chain.push_back(at);
            auto up = parentOf.find(at);
            // A missing parent has already joined the chain and counts as one level; linking
            // refuses it later. Stopping at 257 ids is enough to prove the limit passed, and it
            // means a loop of more than 256 ids is reported as too deep.
            if (up == parentOf.end() || up->second == 0 ||
                chain.size() > static_cast<size_t>(LoadBudget::kMaxDepth))
                break;
            at = up->second;
        }
        if (loop) continue;  // refused with its own message once the objects exist
        // The stored depth and the new chain add up: one entry below a known depth of 255 makes
        // 256 and passes, one below 256 makes 257 and is refused.
        if (base + static_cast<int>(chain.size()) > LoadBudget::kMaxDepth)
            return "object id " + std::to_string(id) + " lies more than " +
                   std::to_string(LoadBudget::kMaxDepth) + " levels deep, the limit";
        // Runs from the topmost new id down to the starting one, so each gets one level more than
        // its parent.
        for (size_t k = chain.size(); k-- > 0;) depth[chain[k]] = ++base;
    }
    return {};
}

// Objects at and below `go`, counted without recursion.
size_t CountTree(GameObject* go) {
    // Includes `go` itself, so a caller that has already counted it must subtract one.
    size_t count = 0;
    std::vector<Transform*> stack{go->transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        ++count;
        for (Transform* c : t->children()) stack.push_back(c);
    }
    return count;
}

// Empty until SetPrefabModelBuilder is called; BuildModels tests for that before calling it.
PrefabModelBuilder& ModelBuilder() {
    static PrefabModelBuilder builder;
    return builder;
}

// The error text is dropped on purpose of the fallback: a value that cannot be read leaves it
// whole. Keys missing from the object form keep the fallback's numbers, so {"y": 2} over (1, 1, 1)
// gives (1, 2, 1).
glm::vec3 ReadVec3(const Json& e, const char* key, glm::vec3 fallback) {
    auto it = e.find(key);
    if (it == e.end()) return fallback;
    std::string err;
    ReadValue(*it, fallback, nullptr, err);
    return fallback;
}

}  // namespace

void SetPrefabModelBuilder(PrefabModelBuilder builder) {
    ModelBuilder() = std::move(builder);
}

namespace {
// Builds a document's tree in steps; each step stops at the first fault with its message, and
// the caller then takes down everything made so far.
class TreeBuilder {
public:
    // Keeps references to the document, the options and the caller's list, so all three must
    // outlive the builder. CheckDocument has to pass first, because "objects" is taken here
    // without a test.
    TreeBuilder(const Json& document, const PrefabLoadOptions& options,
                std::vector<GameObject*>& created)
        : objects_(document["objects"]), options_(options), created_(created) {
        ctx_.options = &options;
    }

    Result<void> CreateObjects();
    Result<void> BuildModels();
    Result<void> FindNodes();
    Result<void> LinkAndAddComponents();
    Result<void> ReadFields();
    std::vector<GameObject*> Wake();

private:
    // A component whose fields wait for ReadFields. `fields` points into the document, and `where`
    // is the start of any error message.
    struct Pending {
        Component* component;
        const Json* fields;
        std::string where;
    };
    void Place(GameObject* go, const Json& e);
    void Adopt(size_t entry, Transform* found);

    const Json& objects_;
    const PrefabLoadOptions& options_;
    std::vector<GameObject*>& created_;
    LoadContext ctx_;
    // Per entry, the object it stands for (its own, or a model node found below).
    std::vector<GameObject*> entryObjects_;
    // Positions in objects_ and entryObjects_, not document ids.
    std::vector<size_t> nodeEntries_;
    std::vector<Pending> pending_;
};

// Makes one object per ordinary entry and only notes the node entries. No links are set yet, so an
// entry may come before its parent in the document.
Result<void> TreeBuilder::CreateObjects() {
    for (const Json& e : objects_) {
        if (!e.is_object() || !e.contains("id") || !e["id"].is_number_integer())
            return Error{"every object needs an integer \"id\""};
        int64_t id = e["id"].get<int64_t>();
        std::string name = e.value("name", std::string("GameObject"));
        // Node entries are in the map as well, with null, so an id shared between a node and an
        // ordinary entry is caught too.
        if (ctx_.objects.count(id))
            return Error{"object id " + std::to_string(id) + " is used twice"};
        if (e.contains("node")) {
            if (!e["node"].is_string() || e.value("parent", int64_t{0}) == 0)
                return Error{"object id " + std::to_string(id) +
                             ": \"node\" needs a path text and a \"parent\""};
            ctx_.objects[id] = nullptr;  // found once the models are built
            nodeEntries_.push_back(entryObjects_.size());
            entryObjects_.push_back(nullptr);
            continue;
        }
        GameObject* go = GameObject::Create(name);
        detail::ObjectLoading::Building(go);
        // Listed before Place runs, because Place throws on a value of the wrong type and the
        // clean-up only knows the objects in this list.
        created_.push_back(go);
        entryObjects_.push_back(go);
        ctx_.objects[id] = go;
        Place(go, e);
    }
    return {};
}

// Gives every property a value, using a default for what the entry leaves out, unlike Adopt, which
// keeps what the model set.
void TreeBuilder::Place(GameObject* go, const Json& e) {
    go->SetActive(e.value("active", true));
    go->SetTag(e.value("tag", std::string("Untagged")));
    go->SetLayer(e.value("layer", 0));
    Transform* t = go->transform();
    t->SetLocalPosition(ReadVec3(e, "position", glm::vec3(0)));
    t->SetLocalScale(ReadVec3(e, "scale", glm::vec3(1)));
    // The document holds x, y, z, w while the quaternion's constructor takes w first, hence
    // element 3 in front: [0, 0, 0, 1] is no rotation. When "rotation" is not an array of four,
    // "euler" is tried instead.
    if (auto r = e.find("rotation"); r != e.end() && r->is_array() && r->size() == 4)
        t->SetLocalRotation(glm::quat((*r)[3].get<float>(), (*r)[0].get<float>(),
                                      (*r)[1].get<float>(), (*r)[2].get<float>()));
    else if (auto eu = e.find("euler"); eu != e.end())
        t->SetLocalEulerAngles(ReadVec3(e, "euler", glm::vec3(0)));
}

// Runs before any entry is linked to a parent, so the tree below each object holds only its own
// model's nodes and the count stays exact.
Result<void> TreeBuilder::BuildModels() {
    size_t at = 0, objectCount = created_.size();
    for (const Json& e : objects_) {
        // CreateObjects pushed one slot per entry, null for nodes, so the two lists run in step.
        // The position must advance before any `continue`, or later entries would get the wrong
        // object.
        GameObject* go = entryObjects_[at++];
        auto model = e.find("model");
        if (!go || model == e.end()) continue;
        const bool named =
            model->is_object() && model->contains("asset") && (*model)["asset"].is_string();
        std::string error =
            !named            ? "\"model\" must be {\"asset\": \"path\"}"
            : !ModelBuilder() ? "models cannot be placed here (no model library)"
                              : ModelBuilder()(*go, (*model)["asset"].get<std::string>(), options_);
        // The object itself is already in the total, hence the minus one: 10 entries and a model
        // adding 5 nodes under one of them count as 10 + 6 - 1 = 15.
        if (error.empty() && (objectCount += CountTree(go) - 1) > LoadBudget::kMaxObjects)
            error = "its models make more than " + std::to_string(LoadBudget::kMaxObjects) +
                    " objects, the limit";
        if (!error.empty()) return Error{"object '" + go->name() + "': " + error};
    }
    return {};
}

// The nodes that entries name inside the models (a node may sit below another node).
Result<void> TreeBuilder::FindNodes() {
    // Passes repeat until one adopts nothing, so the order of entries does not matter. If B lies
    // under node A but is listed first, pass one skips B and adopts A, pass two adopts B, and pass
    // three ends the loop.
    for (bool progress = true; progress;) {
        progress = false;
        for (size_t i : nodeEntries_) {
            const Json& e = objects_[i];
            if (entryObjects_[i]) continue;
            auto parent = ctx_.objects.find(e["parent"].get<int64_t>());
            // Not an error yet: the parent may be a node that this or a later pass still finds.
            // Entries whose parent never turns up are reported after the loop.
            if (parent == ctx_.objects.end() || !parent->second) continue;
            Transform* found = parent->second->transform()->Find(e["node"].get<std::string>());
            if (!found)  // the parent named here goes with the rest
                return Error{"object id " + std::to_string(e["id"].get<int64_t>()) + ": no node '" +
                             e["node"].get<std::string>() + "' below '" + parent->second->name() +
                             "'"};
            Adopt(i, found);
            progress = true;
        }
    }
    for (size_t i : nodeEntries_)
        if (!entryObjects_[i]) {
            const Json& e = objects_[i];
            return Error{"object id " + std::to_string(e["id"].get<int64_t>()) + ": node '" +
                         e["node"].get<std::string>() + "' has no parent with a model"};
        }
    return {};
}

// A node entry changes only what it gives.
void TreeBuilder::Adopt(size_t entry, Transform* found) {
    const Json& e = objects_[entry];
    GameObject* go = found->gameObject();
    // Both tables must change together: the first gives later steps the entry's object, the second
    // lets references and child entries reach it by id.
    entryObjects_[entry] = ctx_.objects[e["id"].get<int64_t>()] = go;
    if (e.contains("name")) go->SetName(e.value("name", go->name()));
    if (e.contains("active")) go->SetActive(e.value("active", true));
    if (e.contains("tag")) go->SetTag(e.value("tag", go->tag()));
    if (e.contains("layer")) go->SetLayer(e.value("layer", 0));
    // The current position is the fallback, so axes left out of an object form, or a value that
    // cannot be read, keep what the model set.
    if (e.contains("position"))
        found->SetLocalPosition(ReadVec3(e, "position", found->localPosition()));
    if (e.contains("scale")) found->SetLocalScale(ReadVec3(e, "scale", found->localScale()));
    if (auto eu = e.find("euler"); eu != e.end())
        found->SetLocalEulerAngles(ReadVec3(e, "euler", glm::vec3(0)));
}

// Parents and components once every object exists; fields are read after every component.
Result<void> TreeBuilder::LinkAndAddComponents() {
    size_t index = 0;
    for (const Json& e : objects_) {
        // Never null at this point, since FindNodes fails the load while any node entry is
        // unresolved.
        GameObject* go = entryObjects_[index++];
        std::string where = "object '" + go->name() + "'";
        int64_t parent = e.value("parent", int64_t{0});
        // A node entry keeps its place inside the model; its "parent" only said where to search.
        if (parent != 0 && !e.contains("node")) {
            auto it = ctx_.objects.find(parent);
            if (it == ctx_.objects.end())
                return Error{where + ": no parent with id " + std::to_string(parent)};
            // Tested before each link, so the one that would close a loop is refused. With 1 under
            // 2 and 2 under 1, the first link is made, and the second finds 2 already above 1.
            if (it->second->transform()->IsChildOf(go->transform()))
                return Error{where + ": parent links form a loop"};
            go->transform()->SetParent(it->second->transform(), false);
        }
        auto comps = e.find("components");
        if (comps == e.end()) continue;
        if (!comps->is_array()) return Error{where + ": \"components\" must be an array"};
        for (const Json& c : *comps) {
            // An element that is not an object gets an empty type and so ends in the unknown-type
            // error below, instead of an exception from `value`.
            std::string type = c.is_object() ? c.value("type", std::string()) : std::string();
            const ComponentType* t = TypeRegistry::Instance().Find(type);
            if (!t) return Error{where + ": unknown component type '" + type + "'"};
            Component* component = t->add(*go);
            if (auto* b = dynamic_cast<Behaviour*>(component))
                b->SetEnabled(c.value("enabled", true));
            // Only noted here, because a reference among these fields may name a component of a
            // later entry that has not been added yet.
            if (auto f = c.find("fields"); f != c.end())
                pending_.push_back({component, &*f, where + " component " + type});
        }
    }
    return {};
}

Result<void> TreeBuilder::ReadFields() {
    for (auto& p : pending_) {
        const ComponentType* t =
            TypeRegistry::Instance().Find(std::type_index(typeid(*p.component)));
        std::string error = t->read(*p.component, *p.fields, ctx_);
        // The first fault ends the load. The prefix tells which component it was, as in "object
        // 'Lamp' component Light: " followed by the reader's own text.
        if (!error.empty()) return Error{p.where + ": " + error};
    }
    return {};
}

// The roots, placed under the caller's parent, woken unless the caller keeps them asleep.
std::vector<GameObject*> TreeBuilder::Wake() {
    std::vector<GameObject*> roots;
    // Only objects made for entries are looked at. Those still without a parent after linking are
    // the roots, so this has to run before the caller's parent is attached.
    for (GameObject* go : created_)
        if (!go->transform()->parent()) {
            if (options_.parent) go->transform()->SetParent(options_.parent, false);
            roots.push_back(go);
        }
    // Pairs with the Building call in CreateObjects, and is done for every created object before
    // the first root wakes. With keepInactive the caller must call WakeNow on the roots itself.
    for (GameObject* go : created_) detail::ObjectLoading::Built(go);
    if (!options_.keepInactive) {
        // Top-level objects wake one at a time; until its turn each one is pending, so a
        // service on it can be woken early when another object reaches for it.
        for (GameObject* root : roots)
            if (root) detail::ObjectLoading::SetWakePending(root);
        for (GameObject* root : roots)
            if (root) root->WakeNow();
    }
    return roots;
}

// Takes down a tree that failed part-way: children are let go first so each object goes alone.
void DestroyCreated(std::vector<GameObject*>& created) {
    // Model nodes are not in the list and go with the object they hang from. Entries linked below
    // such nodes are in it, so they must be detached first, or they would go with the model and
    // leave dead pointers here.
    for (auto it = created.rbegin(); it != created.rend(); ++it)
        (*it)->transform()->SetParent(nullptr, false);
    for (GameObject* go : created) DestroyImmediate(go);
    // Emptied so that a second call finds nothing left to destroy.
    created.clear();
}

// Runs before any object exists. The count is tested ahead of the depth walk, which bounds that
// walk's work; exactly the limit still passes.
Result<void> CheckDocument(const Json& document) {
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array())
        return Error{"expected {\"objects\": [...]}"};
    if (document["objects"].size() > LoadBudget::kMaxObjects)
        return Error{"it has " + std::to_string(document["objects"].size()) +
                     " objects, more than the limit of " + std::to_string(LoadBudget::kMaxObjects)};
    if (std::string why = CheckDepths(document["objects"]); !why.empty()) return Error{why};
    return {};
}

// JSON exceptions are left to the caller, which owns `created` and can therefore still take down a
// half-built tree after one is thrown.
PrefabLoadResult LoadObjectsUnchecked(const Json& document, const PrefabLoadOptions& options,
                                      std::vector<GameObject*>& created) {
    auto fail = [&](const std::string& message) {
        DestroyCreated(created);
        return PrefabLoadResult{{}, options.label + ": " + message};
    };
    if (Result<void> checked = CheckDocument(document); !checked) return fail(checked.error());
    TreeBuilder tree(document, options, created);
    // The order matters: models need their objects, nodes need the models, links need every id
    // resolved, and fields need every component in place.
    for (Result<void> (TreeBuilder::*step)() :
         {&TreeBuilder::CreateObjects, &TreeBuilder::BuildModels, &TreeBuilder::FindNodes,
          &TreeBuilder::LinkAndAddComponents, &TreeBuilder::ReadFields})
        if (Result<void> done = (tree.*step)(); !done) return fail(done.error());
    return PrefabLoadResult{tree.Wake(), {}};
}
}  // namespace

PrefabLoadResult LoadObjects(const Json& document, const PrefabLoadOptions& options) {
    std::vector<GameObject*> created;
    try {
        return LoadObjectsUnchecked(document, options, created);
    } catch (const Json::exception& e) {
        // A value of a type the document does not allow ("name": 5): nothing of the tree stays.
        DestroyCreated(created);
        return PrefabLoadResult{{}, options.label + ": " + JsonErrorText(e)};
    }
}

namespace {
// Numbers the whole tree first and writes second, so a field may refer to an object that comes
// later. Model nodes are written as ordinary entries with neither "model" nor "node", so loading
// the result needs no model builder.
Json SaveTree(GameObject* root, SaveContext& ctx) {
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        ctx.ids[g] = static_cast<int>(order.size()) + 1;
        order.push_back(g);
        auto& kids = g->transform()->children();
        // Pushed in reverse so the first child is popped first. A root with children A and B,
        // where A has a child C, is numbered root 1, A 2, C 3, B 4.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
    }
    Json objects = Json::array();
    for (GameObject* g : order) {
        Transform* t = g->transform();
        glm::quat r = t->localRotation();
        // The root is written with parent 0 even when it has a parent in the scene, since that
        // parent has no id here. Rotation is x, y, z, w, the order Place reads.
        Json e{{"id", ctx.ids[g]},
               {"name", g->name()},
               {"parent", g == root || !t->parent() ? 0 : ctx.ids[t->parent()->gameObject()]},
               {"active", g->activeSelf()},
               {"tag", g->tag()},
               {"layer", g->layer()},
               {"position", {t->localPosition().x, t->localPosition().y, t->localPosition().z}},
               {"rotation", {r.x, r.y, r.z, r.w}},
               {"scale", {t->localScale().x, t->localScale().y, t->localScale().z}}};
        Json comps = Json::array();
        for (auto& c : g->components()) {
            // Its position, rotation and scale are already in the entry, and each object made on
            // loading has a transform of its own.
            if (dynamic_cast<Transform*>(c.get())) continue;
            const Component& component = *c;
            const ComponentType* type =
                TypeRegistry::Instance().Find(std::type_index(typeid(component)));
            // Only this component is left out; the rest of the tree is still written.
            if (!type) {
                Debug::LogError("Cannot copy a component of '" + g->name() +
                                "' whose type is not registered");
                continue;
            }
            Json cj{{"type", type->name}};
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) cj["enabled"] = b->enabled();
            cj["fields"] = type->write(*c, ctx);
            comps.push_back(std::move(cj));
        }
        e["components"] = std::move(comps);
        objects.push_back(std::move(e));
    }
    return Json{{"objects", std::move(objects)}};
}
}  // namespace

Json SaveObjects(GameObject* root) {
    SaveContext ctx;
    return SaveTree(root, ctx);
}

// Returns null for a null original or a failed load. The copy is made by a full write and read, so
// only registered components and their written fields carry over.
GameObject* Instantiate(GameObject* original, Transform* parent) {
    if (!original) return nullptr;
    // Must stay alive until LoadObjects returns, because the asset resolver below holds a
    // reference to it.
    SaveContext saved;
    Json tree = SaveTree(original, saved);
    PrefabLoadOptions options;
    // A clone shares the original's assets.
    options.assets = [&saved](const std::string& path, std::type_index,
                              std::string& error) -> std::shared_ptr<Asset> {
        auto it = saved.assets.find(path);
        if (it == saved.assets.end()) {
            error = "asset '" + path + "' is not on the original";
            return nullptr;
        }
        // The resolver's type asks for a non-const pointer; this is still the original's own
        // asset, not a copy.
        return std::const_pointer_cast<Asset>(it->second);
    };
    options.parent = parent;
    options.label = "copy of '" + original->name() + "'";
    // Clones wake after they are placed, as a fresh copy would.
    options.keepInactive = true;
    PrefabLoadResult r = LoadObjects(tree, options);
    if (!r.error.empty() || r.roots.empty()) {
        Debug::LogError(r.error);
        return nullptr;
    }
    // A saved tree has exactly one entry with parent 0, so there is one root.
    GameObject* clone = r.roots.front();
    clone->SetName(original->name() + "(Clone)");
    // With no parent, the local values must equal the original's world ones to land in the same
    // spot: a local x of 2 under a plain parent at x 3 becomes 5. With a parent, the saved local
    // values stand.
    if (!parent) {
        clone->transform()->SetLocalPosition(original->transform()->position());
        clone->transform()->SetLocalRotation(original->transform()->rotation());
    }
    // Last, so that components wake with the final name and placement.
    clone->WakeNow();
    return clone;
}
