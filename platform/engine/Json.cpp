/*
 * Supplies the default field context, which writes asset paths but resolves no references or
 * assets, and turns the JSON library's exceptions into error text.
 */
#include "platform/engine/Json.h"

Json FieldContext::WriteRef(const Object*) {
    return Json(nullptr);
}

Json FieldContext::WriteAsset(const std::shared_ptr<const Asset>& asset) {
    return Json{{"asset", asset->path}};
}

Object* FieldContext::ReadRef(const Json&, std::string& error) {
    // The text marks the failure: ReadValue accepts a null object with an empty error.
    error = "references are not available here";
    return nullptr;
}

std::shared_ptr<Asset> FieldContext::ReadAsset(const std::string& path, std::type_index,
                                               std::string& error) {
    error = "no pack to load asset '" + path + "' from";
    return nullptr;
}

std::string JsonErrorText(const std::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." -> keep the useful
    // part
    std::string what = e.what();
    if (what.starts_with("[json.exception.")) {
        // Skips both characters of "] ", so the text starts at "parse error".
        if (auto close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
    }
    return what;
}

Json ParseJson(const std::string& text, std::string& error) {
    // FromJsonText takes any text here as failure, so an old message must not survive.
    error.clear();
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        // Syntax errors, and numbers the library refuses (1e400 overflows a double).
        error = "not valid JSON: " + JsonErrorText(e);
        // Discarded differs from null, which the valid text "null" yields.
        return Json(Json::value_t::discarded);
    }
}
