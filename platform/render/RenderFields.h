#pragma once
// How render values read and write in records (component fields, prefabs, scene files).
// A field holding a gfx resource (std::shared_ptr of Texture, Texture2D, RenderTexture,
// Cubemap, Material, Shader or Mesh) reads {"asset": "path"} through the document's assets
// (the loaders of RenderAssets.h) and writes the path it came from. Copies made by
// Instantiate also carry {"live": n}, so a clone shares the very same object, including ones
// made in code that have no path. Include this header wherever a record has such a field.
#include <memory>
#include <string>
#include <typeindex>

#include "platform/engine/Json.h"
#include "platform/render/RenderAssets.h"

namespace detail {

Json WriteResource(const std::shared_ptr<void>& resource, std::type_index type);
// The object behind {"live": n} when it is still alive and of that type; none otherwise.
std::shared_ptr<void> FindLiveResource(const Json& value, std::type_index type);
// Loads the resource of `type` that `path` names through the context's assets.
std::shared_ptr<void> LoadResource(std::type_index type, const std::string& path,
                                   FieldContext& context, std::string& error);

template <class R>
struct ResourceJsonIO {
    static Json Write(const std::shared_ptr<R>& v, FieldContext*) {
        if (!v) return Json(nullptr);
        return WriteResource(std::shared_ptr<void>(v), typeid(R));
    }
    static bool Read(const Json& j, std::shared_ptr<R>& v, FieldContext* ctx, std::string& error) {
        if (j.is_null()) {
            v.reset();
            return true;
        }
        if (auto live = FindLiveResource(j, typeid(R))) {
            v = std::static_pointer_cast<R>(live);
            return true;
        }
        if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string()) {
            error = j.is_object() && j.contains("live") ? "the object this copy refers to is gone"
                                                        : "expected {\"asset\": \"path\"} or null";
            return false;
        }
        if (!ctx) {
            error = "assets need a pack";
            return false;
        }
        auto r = LoadResource(typeid(R), j["asset"].get<std::string>(), *ctx, error);
        if (!r) return false;
        v = std::static_pointer_cast<R>(r);
        return true;
    }
};

}  // namespace detail

template <>
struct JsonIO<std::shared_ptr<Texture>> : detail::ResourceJsonIO<Texture> {};
template <>
struct JsonIO<std::shared_ptr<Texture2D>> : detail::ResourceJsonIO<Texture2D> {};
template <>
struct JsonIO<std::shared_ptr<RenderTexture>> : detail::ResourceJsonIO<RenderTexture> {};
template <>
struct JsonIO<std::shared_ptr<Cubemap>> : detail::ResourceJsonIO<Cubemap> {};
template <>
struct JsonIO<std::shared_ptr<Material>> : detail::ResourceJsonIO<Material> {};
template <>
struct JsonIO<std::shared_ptr<Shader>> : detail::ResourceJsonIO<Shader> {};
template <>
struct JsonIO<std::shared_ptr<Mesh>> : detail::ResourceJsonIO<Mesh> {};
