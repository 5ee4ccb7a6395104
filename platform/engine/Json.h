#pragma once
// Records: each serialisable record or component lists its fields once,
//
//   template <class V> void Fields(V& v) { v("name", name); v("count", count); }
//
// and that one list drives JSON reading and writing (keys in declaration order, compact),
// prefab loading and cloning. Reading overwrites only the keys present; unknown keys are
// ignored; arrays replace lists; a value of the wrong type keeps the default and is reported.
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Result.h"

using Json = nlohmann::ordered_json;

// How references to scene objects and assets are written and read; prefab loading and cloning
// supply one, plain records need none.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    virtual Json WriteRef(const Object* object);
    // Writes {"asset": path}; cloning also remembers the asset itself.
    virtual Json WriteAsset(const std::shared_ptr<const Asset>& asset);
    // The object or asset a field names; an error says why it cannot be had.
    virtual Result<Object*> ReadRef(const Json& value);
    virtual Result<std::shared_ptr<Asset>> ReadAsset(const std::string& path, std::type_index type);
};

// The context's asset reads in the (path, type, error text) form the asset resolvers of
// controllers and materials take.
std::function<std::shared_ptr<Asset>(const std::string&, std::type_index, std::string&)> ResolverOf(
    FieldContext& ctx);

template <class T>
concept HasFields = requires(T& t) {
    t.Fields(std::declval<struct FieldProbe&>());
};

struct FieldProbe {
    template <class T>
    void operator()(const char*, T&) {}
};

// Extension point for other libraries' value types.
template <class T>
struct JsonIO;

template <class T>
concept HasJsonIO = requires(const T& v, T& m, const Json& j, FieldContext* c, std::string& e) {
    { JsonIO<T>::Write(v, c) } -> std::same_as<Json>;
    { JsonIO<T>::Read(j, m, c, e) } -> std::same_as<bool>;
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStdArray : std::false_type {};
template <class T, size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T>
struct IsStringMap<std::map<std::string, T>> : std::true_type {};

namespace detail {
// JSON has no infinity or NaN (the library would write null, which no float field reads back):
// the nearest value that does read back is written instead.
template <class F>
F Writable(F f) {
    if (std::isnan(f)) return F(0);
    if (std::isinf(f))
        return f > 0 ? std::numeric_limits<F>::max() : std::numeric_limits<F>::lowest();
    return f;
}
// Shortest decimal form, so 0.1f writes as 0.1 rather than its double expansion.
inline Json FloatJson(float f) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, Writable(f));
    return Json(std::stod(std::string(buf, end)));
}
// A number that does not fit the float (1e39) is an error, not an infinity.
template <class F>
bool ReadFloat(const Json& j, F& v, std::string& error) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    if constexpr (std::is_same_v<F, float>) {
        // Up to half a step above the largest float still rounds to it (its shortest text,
        // 3.4028235e+38, lies there).
        const double limit =
            static_cast<double>(std::numeric_limits<float>::max()) + std::ldexp(1.0, 103);
        if (std::fabs(d) >= limit) {
            error = "number out of range";
            return false;
        }
    }
    v = static_cast<F>(d);
    return true;
}
template <class T>
T* CastRef(Object* o);

// The type-independent halves of ReadValue, in Json.cpp. Each returns false with an empty
// error for a value of the wrong type, and sets the error for one that is wrong otherwise.
// An integer within [min, max].
bool ReadInteger(const Json& j, int64_t min, uint64_t max, std::string& error);
// `count` floats from [x, y, ...] or {"x": .., "y": ..}, all or none (missing keys keep theirs).
bool ReadFloats(const Json& j, float* out, int count, std::string& error);
// The object a reference names (null for a null reference), through the context.
bool ReadObject(const Json& j, FieldContext* ctx, Object*& out, std::string& error);
// The asset {"asset": path} names (null for null), through the context.
bool ReadAsset(const Json& j, FieldContext* ctx, std::type_index type, std::shared_ptr<Asset>& out,
               std::string& error);
}  // namespace detail

template <class T>
Json WriteValue(const T& v, FieldContext* ctx);
template <class T>
bool ReadValue(const Json& j, T& v, FieldContext* ctx, std::string& error);

struct JsonWriter {
    Json out = Json::object();
    FieldContext* ctx = nullptr;
    template <class T>
    void operator()(const char* key, T& value) {
        out[key] = WriteValue(value, ctx);
    }
};

struct JsonReader {
    const Json* in;
    FieldContext* ctx = nullptr;
    std::string* error;
    std::string path;
    template <class T>
    void operator()(const char* key, T& value) {
        auto it = in->find(key);
        if (it == in->end()) return;
        std::string e;
        if (!ReadValue(*it, value, ctx, e) && error->empty())
            *error = "field '" + path + key + "': " + (e.empty() ? "wrong type" : e);
    }
};

template <class T>
Json WriteValue(const T& v, FieldContext* ctx) {
    if constexpr (HasJsonIO<T>) {
        return JsonIO<T>::Write(v, ctx);
    } else if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T> ||
                         std::is_same_v<T, std::string>) {
        return Json(v);
    } else if constexpr (std::is_same_v<T, double>) {
        return Json(detail::Writable(v));
    } else if constexpr (std::is_same_v<T, float>) {
        return detail::FloatJson(v);
    } else if constexpr (std::is_enum_v<T>) {
        return Json(static_cast<std::underlying_type_t<T>>(v));
    } else if constexpr (IsVector<T>::value || IsStdArray<T>::value) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(WriteValue(e, ctx));
        return a;
    } else if constexpr (IsStringMap<T>::value) {
        Json o = Json::object();
        for (const auto& [k, e] : v) o[k] = WriteValue(e, ctx);
        return o;
    } else if constexpr (IsOptional<T>::value) {
        return v ? WriteValue(*v, ctx) : Json(nullptr);
    } else if constexpr (std::is_same_v<T, glm::vec2>) {
        return Json{{"x", detail::FloatJson(v.x)}, {"y", detail::FloatJson(v.y)}};
    } else if constexpr (std::is_same_v<T, glm::vec3>) {
        return Json{{"x", detail::FloatJson(v.x)},
                    {"y", detail::FloatJson(v.y)},
                    {"z", detail::FloatJson(v.z)}};
    } else if constexpr (std::is_same_v<T, glm::vec4> || std::is_same_v<T, glm::quat>) {
        return Json{{"x", detail::FloatJson(v.x)},
                    {"y", detail::FloatJson(v.y)},
                    {"z", detail::FloatJson(v.z)},
                    {"w", detail::FloatJson(v.w)}};
    } else if constexpr (IsRef<T>::value) {
        if (!v || !ctx) return Json(nullptr);
        return ctx->WriteRef(v.get());
    } else if constexpr (IsSharedPtr<T>::value) {
        static_assert(std::is_base_of_v<Asset, typename T::element_type>,
                      "shared_ptr fields hold assets");
        if (!v) return Json(nullptr);
        if (ctx) return ctx->WriteAsset(v);
        return Json{{"asset", v->path}};
    } else {
        static_assert(HasFields<T>, "type has no Fields list and no JsonIO");
        JsonWriter w{Json::object(), ctx};
        const_cast<T&>(v).Fields(w);
        return std::move(w.out);
    }
}

template <class T>
bool ReadValue(const Json& j, T& v, FieldContext* ctx, std::string& error) {
    if constexpr (HasJsonIO<T>) {
        return JsonIO<T>::Read(j, v, ctx, error);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return false;
        v = j.get<bool>();
        return true;
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        using I = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>,
                                              std::type_identity<T>>::type;
        // Out-of-range numbers are an error, not a wrapped value.
        if (!detail::ReadInteger(j, static_cast<int64_t>(std::numeric_limits<I>::min()),
                                 static_cast<uint64_t>(std::numeric_limits<I>::max()), error))
            return false;
        v = static_cast<T>(j.get<I>());
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        return detail::ReadFloat(j, v, error);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return false;
        v = j.get<std::string>();
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) return false;
        T out;
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            if (!ReadValue(j[i], out[i], ctx, error)) {
                if (error.empty()) error = "element " + std::to_string(i) + " has the wrong type";
                return false;
            }
        v = std::move(out);
        return true;
    } else if constexpr (IsStdArray<T>::value) {
        if (!j.is_array()) return false;
        for (size_t i = 0; i < j.size() && i < v.size(); ++i)
            if (!ReadValue(j[i], v[i], ctx, error)) return false;
        return true;
    } else if constexpr (IsStringMap<T>::value) {
        if (!j.is_object()) return false;
        T out;
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!ReadValue(it.value(), out[it.key()], ctx, error)) return false;
        v = std::move(out);
        return true;
    } else if constexpr (IsOptional<T>::value) {
        if (j.is_null()) {
            v.reset();
            return true;
        }
        typename T::value_type inner{};
        if (!ReadValue(j, inner, ctx, error)) return false;
        v = std::move(inner);
        return true;
    } else if constexpr (std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
                         std::is_same_v<T, glm::vec4> || std::is_same_v<T, glm::quat>) {
        T read = v;
        if (!detail::ReadFloats(j, &read[0], T::length(), error)) return false;
        v = read;
        return true;
    } else if constexpr (IsRef<T>::value) {
        using Target = std::remove_pointer_t<decltype(v.get())>;
        Object* o = nullptr;
        if (!detail::ReadObject(j, ctx, o, error)) return false;
        Target* t = detail::CastRef<Target>(o);
        if (o && !t) {
            error = "reference is not a " + std::string(typeid(Target).name());
            return false;
        }
        v = t;
        return true;
    } else if constexpr (IsSharedPtr<T>::value) {
        using A = typename T::element_type;
        std::shared_ptr<Asset> asset;
        if (!detail::ReadAsset(j, ctx, std::type_index(typeid(A)), asset, error)) return false;
        v = std::dynamic_pointer_cast<A>(asset);
        if (asset && !v) {
            error = "asset '" + j["asset"].get<std::string>() + "' has another type";
            return false;
        }
        return true;
    } else {
        static_assert(HasFields<T>, "type has no Fields list and no JsonIO");
        if (!j.is_object()) return false;
        JsonReader r{&j, ctx, &error, ""};
        v.Fields(r);
        return error.empty();
    }
}

// Whole-record helpers.
template <class T>
Json ToJson(const T& record, FieldContext* ctx = nullptr) {
    return WriteValue(record, ctx);
}

// Overwrites the fields present in `j`; returns an error text, empty when every field read.
template <class T>
std::string FromJson(const Json& j, T& record, FieldContext* ctx = nullptr) {
    if (!j.is_object()) return "expected a JSON object";
    std::string error;
    JsonReader r{&j, ctx, &error, ""};
    record.Fields(r);
    return error;
}

// Compact text form.
template <class T>
std::string ToJsonText(const T& record) {
    return ToJson(record).dump();
}

// The JSON library's message without its "[json.exception.x.n] " prefix.
std::string JsonErrorText(const std::exception& e);

// Parses text; on failure (of any kind the JSON library reports) returns a discarded value and
// sets error.
Json ParseJson(const std::string& text, std::string& error);

template <class T>
std::string FromJsonText(const std::string& text, T& record) {
    std::string error;
    Json j = ParseJson(text, error);
    if (!error.empty()) return error;
    return FromJson(j, record);
}

template <class T>
T* detail::CastRef(Object* o) {
    if (!o) return nullptr;
    if (auto* t = dynamic_cast<T*>(o)) return t;
    if constexpr (std::is_base_of_v<Component, T>) {
        // A field typed as a component may name just the object: take its first such component.
        if (auto* go = dynamic_cast<GameObject*>(o)) return go->GetComponent<T>();
    }
    return nullptr;
}
