/*
 * Holds the non-template side of reading fields from JSON: a default FieldContext that refuses
 * references and asset loads, readers that check a value before handing it out, and a parse
 * wrapper that turns exceptions into text. The readers return false on failure. They fill the
 * error string when there is a specific reason, and may leave it untouched when the JSON is simply
 * of the wrong kind.
 */
#include "platform/engine/Json.h"

Json FieldContext::WriteRef(const Object*) {
    return Json(nullptr);
}

Json FieldContext::WriteAsset(const std::shared_ptr<const Asset>& asset) {
    return Json{{"asset", asset->path}};
}

Result<Object*> FieldContext::ReadRef(const Json&) {
    return Error{"references are not available here"};
}

Result<std::shared_ptr<Asset>> FieldContext::ReadAsset(const std::string& path, std::type_index) {
    return Error{"no pack to load asset '" + path + "' from"};
}

std::function<std::shared_ptr<Asset>(const std::string&, std::type_index, std::string&)> ResolverOf(
    FieldContext& ctx) {
    // The context is captured by reference, so it must outlive the returned function. A failed
    // load becomes a null pointer plus the error text; on success the error string is left as it
    // was.
    return [&ctx](const std::string& path, std::type_index type,
                  std::string& error) -> std::shared_ptr<Asset> {
        auto asset = ctx.ReadAsset(path, type);
        if (!asset) {
            error = asset.error();
            return nullptr;
        }
        return std::move(*asset);
    };
}

namespace detail {

bool ReadInteger(const Json& j, int64_t min, uint64_t max, std::string& error) {
    if (!j.is_number_integer()) return false;
    // Values stored unsigned are compared only with max. With min -128 and max 127, 200 fails
    // there, while -5 takes the signed branch and passes before the cast, which would turn it into
    // a huge number and reject it.
    const bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= max
                                             : j.get<int64_t>() >= min &&
                                                   (j.get<int64_t>() <= 0 ||
                                                    static_cast<uint64_t>(j.get<int64_t>()) <= max);
    if (!fits) error = "number out of range";
    return fits;
}

bool ReadFloats(const Json& j, float* out, int count, std::string& error) {
    // Reads into a copy, so a failure halfway leaves out unchanged and absent elements keep their
    // old values: [1, 2] read over (7, 8, 9) gives (1, 2, 9). Extra array elements are ignored.
    // The copy has four places, so count must not exceed 4.
    std::array<float, 4> read{};
    std::copy(out, out + count, read.begin());
    if (j.is_array()) {
        for (size_t i = 0; i < j.size() && i < static_cast<size_t>(count); ++i)
            if (!ReadFloat(j[i], read[i], error)) return false;
    } else if (j.is_object()) {
        const char* names[] = {"x", "y", "z", "w"};
        for (int i = 0; i < count; ++i) {
            auto it = j.find(names[i]);
            if (it == j.end()) continue;
            if (!ReadFloat(*it, read[static_cast<size_t>(i)], error)) return false;
        }
    } else {
        return false;
    }
    std::copy(read.begin(), read.begin() + count, out);
    return true;
}

bool ReadObject(const Json& j, FieldContext* ctx, Object*& out, std::string& error) {
    // Cleared first, so a null in the JSON and every failure both leave a null reference.
    out = nullptr;
    if (j.is_null()) return true;
    if (!ctx) {
        error = "references need a scene";
        return false;
    }
    Result<Object*> read = ctx->ReadRef(j);
    if (!read) {
        error = read.error();
        return false;
    }
    out = *read;
    return true;
}

bool ReadAsset(const Json& j, FieldContext* ctx, std::type_index type, std::shared_ptr<Asset>& out,
               std::string& error) {
    out = nullptr;
    if (j.is_null()) return true;
    // Expects the shape WriteAsset produces, an object with a string under "asset". This comes
    // before the context check, so a malformed value fails without a message.
    if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string()) return false;
    if (!ctx) {
        error = "assets need a pack";
        return false;
    }
    auto read = ctx->ReadAsset(j["asset"].get<std::string>(), type);
    if (!read) {
        error = read.error();
        return false;
    }
    out = std::move(*read);
    return true;
}

}  // namespace detail

std::string JsonErrorText(const std::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." -> keep the useful
    // part
    std::string what = e.what();
    if (what.starts_with("[json.exception.")) {
        if (auto close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
    }
    return what;
}

Json ParseJson(const std::string& text, std::string& error) {
    error.clear();
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        // Syntax errors, and numbers the library refuses (1e400 overflows a double).
        error = "not valid JSON: " + JsonErrorText(e);
        // A discarded value differs from a valid document that is just null, so callers can tell
        // failure from an empty result.
        return Json(Json::value_t::discarded);
    }
}
