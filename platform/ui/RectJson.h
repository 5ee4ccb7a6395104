/*
 * Writes a Rect as a JSON object and reads it back from an object or an array.
 */
#pragma once
// Rects in records: {"x": 0, "y": 0, "width": 1, "height": 1} or [x, y, width, height].
#include "platform/engine/Json.h"
#include "platform/gfx/Rect.h"

template <>
struct JsonIO<Rect> {
    static Json Write(const Rect& r, FieldContext*) {
        return Json{{"x", detail::FloatJson(r.x)},
                    {"y", detail::FloatJson(r.y)},
                    {"width", detail::FloatJson(r.width)},
                    {"height", detail::FloatJson(r.height)}};
    }
    static bool Read(const Json& j, Rect& r, FieldContext*, std::string&) {
        float* parts[] = {&r.x, &r.y, &r.width, &r.height};
        if (j.is_array()) {
            // A short array sets just its leading parts, so [5, 6] changes x and y and leaves the
            // size; entries after the fourth are ignored.
            for (size_t i = 0; i < j.size() && i < 4; ++i) {
                if (!j[i].is_number()) return false;
                *parts[i] = j[i].get<float>();
            }
            return true;
        }
        if (!j.is_object()) return false;
        const char* names[] = {"x", "y", "width", "height"};
        for (int i = 0; i < 4; ++i) {
            auto it = j.find(names[i]);
            // A missing name keeps the value the rect came in with, so the caller's defaults
            // survive.
            if (it == j.end()) continue;
            if (!it->is_number()) return false;
            *parts[i] = it->get<float>();
        }
        return true;
    }
};
