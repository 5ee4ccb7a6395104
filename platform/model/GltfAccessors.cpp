/*
 * Turns the raw buffers of a tinygltf model into flat float and index vectors, and mirrors
 * vectors, rotations and matrices along X. Both Floats and Indices start with Locate, which checks
 * the accessor and yields its first byte and stride; they then charge the load budget, size the
 * output and read. Floats finally lays sparse replacements over the base values, with ranges
 * checked by ViewBytes. Errors come back as text naming the accessor, and the output vector may be
 * partly filled by then.
 */
#include "platform/model/GltfAccessors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

namespace gltf {

namespace {

// 16,777,216 floats, or 64 MiB once read. Locate divides this by the components per element, so a
// VEC3 accessor may hold up to 5,592,405 elements.
constexpr size_t kMaxFloats = size_t{1} << 24;  // per accessor

// 0 marks a type that is not read, such as double. Locate refuses it, so sizes used after Locate
// are not zero.
int ComponentSize(int componentType) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:
            return 0;
    }
}

// Copies bytes out because `p` may be unaligned. The caller has checked the range and the type;
// whatever the cases do not name is read as a float.
float ReadComponent(const unsigned char* p, int componentType, bool normalized) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            int8_t v;
            std::memcpy(&v, p, 1);
            // -128 / 127 is about -1.008, so the clamp brings the lowest value back to -1. The
            // 16-bit case does the same for -32768.
            return normalized ? std::max(v / 127.0f, -1.0f) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return normalized ? *p / 255.0f : *p;
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            int16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? std::max(v / 32767.0f, -1.0f) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? v / 65535.0f : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            uint32_t v;
            std::memcpy(&v, p, 4);
            // The normalized flag is ignored here, and values above 2^24 may be rounded: 16777217
            // becomes 16777216. Indices reads these again for that reason.
            return static_cast<float>(v);
        }
        default: {
            float v;
            std::memcpy(&v, p, 4);
            return v;
        }
    }
}

}  // namespace

// Mirroring one axis also reverses the winding of triangles; Indices does not reorder them, so
// that is left to the caller.
glm::vec3 Flip(glm::vec3 v) {
    return {-v.x, v.y, v.z};
}
// The constructor takes w first. A mirror along X keeps turns about X and reverses those about Y
// and Z: 90 degrees about Y, (0.707, 0, 0.707, 0), becomes (0.707, 0, -0.707, 0).
glm::quat Flip(glm::quat q) {
    return {q.w, q.x, -q.y, -q.z};
}
// The mirror is its own inverse, so flipping a product equals multiplying the flipped factors, and
// a flipped matrix moves a flipped point to the flipped result. A translation of (5, 1, 2) becomes
// (-5, 1, 2).
glm::mat4 Flip(const glm::mat4& m) {
    const glm::mat4 mirror = glm::scale(glm::mat4(1), glm::vec3(-1, 1, 1));
    return mirror * m * mirror;
}

// An empty list counts as finite, here and in the overload below.
bool Finite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}
bool Finite(const std::vector<double>& values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// MAT2 and MAT3 fall to 0, so Locate reports them as unsupported.
int ComponentCount(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return 1;
        case TINYGLTF_TYPE_VEC2:
            return 2;
        case TINYGLTF_TYPE_VEC3:
            return 3;
        case TINYGLTF_TYPE_VEC4:
            return 4;
        case TINYGLTF_TYPE_MAT4:
            return 16;
        default:
            return 0;
    }
}

// `width` floats per element; error text or empty.
std::string Reader::Floats(int index, int width, std::vector<float>& out) const {
    const tg::Accessor* a = nullptr;
    const unsigned char* base = nullptr;
    size_t stride = 0;
    if (std::string e = Locate(index, a, base, stride); !e.empty()) return e;
    if (ComponentCount(a->type) != width)
        return "accessor " + std::to_string(index) + " holds " +
               std::to_string(ComponentCount(a->type)) + " values per element, " +
               std::to_string(width) + " expected";
    const size_t size = static_cast<size_t>(ComponentSize(a->componentType));
    // Charged before the resize, so a count beyond the budget is refused before memory is taken
    // for it.
    if (std::string e =
            budget_.Take(LoadBudget::ModelValues, a->count * static_cast<size_t>(width));
        !e.empty())
        return "accessor " + std::to_string(index) + ": " + e;
    out.resize(a->count * static_cast<size_t>(width));
    if (!base) {  // no buffer view: zeros
        std::fill(out.begin(), out.end(), 0.0f);
    } else {
        // Elements are `stride` apart and components `size` apart: with a stride of 32 and float
        // components, component 1 of element 2 lies at byte 64 + 4 = 68.
        for (size_t i = 0; i < a->count; ++i)
            for (int c = 0; c < width; ++c)
                out[i * static_cast<size_t>(width) + static_cast<size_t>(c)] =
                    ReadComponent(base + i * stride + static_cast<size_t>(c) * size,
                                  a->componentType, a->normalized);
    }
    if (a->sparse.isSparse)
        if (std::string e = Sparse(index, *a, width, out); !e.empty()) return e;
    // Runs last so that it covers sparse values as well as base values.
    for (float v : out)
        if (!std::isfinite(v))
            return "accessor " + std::to_string(index) + " holds a value that is not finite";
    return {};
}

// Values are not compared with any vertex count, so the caller has to do that before using them to
// look up vertices.
std::string Reader::Indices(int index, std::vector<uint32_t>& out) const {
    const tg::Accessor* a = nullptr;
    const unsigned char* base = nullptr;
    size_t stride = 0;
    if (std::string e = Locate(index, a, base, stride); !e.empty()) return e;
    if (a->sparse.isSparse)
        return "accessor " + std::to_string(index) +
               " is a sparse list of indices, which is not supported";
    // Only unsigned types: a negative index would turn into a huge one.
    if (a->type != TINYGLTF_TYPE_SCALAR ||
        (a->componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
         a->componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
         a->componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) ||
        !base)
        return "accessor " + std::to_string(index) +
               " is not a list of indices (unsigned byte, short or int)";
    if (std::string e = budget_.Take(LoadBudget::ModelValues, a->count); !e.empty())
        return "accessor " + std::to_string(index) + ": " + e;
    out.resize(a->count);
    // Going through float is exact for one- and two-byte indices, which stay below 65536.
    for (size_t i = 0; i < a->count; ++i)
        out[i] = static_cast<uint32_t>(ReadComponent(base + i * stride, a->componentType, false));
    // Four-byte indices above 2^24 lose precision through float; read them exactly.
    if (a->componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
        for (size_t i = 0; i < a->count; ++i) std::memcpy(&out[i], base + i * stride, 4);
    return {};
}

// `bytes` bytes at `offset` into a buffer view, or none when they are not all inside it.
const unsigned char* Reader::ViewBytes(int view, size_t offset, size_t bytes) const {
    if (view < 0 || static_cast<size_t>(view) >= m_.bufferViews.size()) return nullptr;
    const tg::BufferView& v = m_.bufferViews[static_cast<size_t>(view)];
    if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m_.buffers.size()) return nullptr;
    const auto& data = m_.buffers[static_cast<size_t>(v.buffer)].data;
    // An end smaller than the offset means the sum wrapped around, which the next test refuses.
    const size_t end = offset + bytes;
    if (end < offset || end > v.byteLength || v.byteOffset + v.byteLength > data.size())
        return nullptr;
    // Points into the model's own buffer, so it is valid only while the model keeps that buffer
    // unchanged.
    return data.data() + v.byteOffset + offset;
}

// Sparse accessors (exporters write morph targets this way): listed elements replace the base.
std::string Reader::Sparse(int index, const tg::Accessor& a, int width,
                           std::vector<float>& out) const {
    const std::string name = "accessor " + std::to_string(index);
    // A negative count becomes 0 and is refused below instead of turning into a huge size.
    const size_t count = a.sparse.count > 0 ? static_cast<size_t>(a.sparse.count) : 0;
    const int indexType = a.sparse.indices.componentType;
    const size_t indexSize = static_cast<size_t>(ComponentSize(indexType));
    if (count == 0 || count > a.count || indexType == TINYGLTF_COMPONENT_TYPE_FLOAT ||
        indexSize == 0 || indexType == TINYGLTF_COMPONENT_TYPE_BYTE ||
        indexType == TINYGLTF_COMPONENT_TYPE_SHORT)
        return name + " has a bad sparse part";
    const size_t valueSize = static_cast<size_t>(ComponentSize(a.componentType));
    // Replacement values are packed without a stride and use the accessor's own component type:
    // for VEC3 floats an element is 12 bytes, so the third starts at byte 24.
    const size_t element = valueSize * static_cast<size_t>(width);
    const unsigned char* indices =
        ViewBytes(a.sparse.indices.bufferView,
                  static_cast<size_t>(std::max(0, a.sparse.indices.byteOffset)), count * indexSize);
    const unsigned char* values =
        ViewBytes(a.sparse.values.bufferView,
                  static_cast<size_t>(std::max(0, a.sparse.values.byteOffset)), count * element);
    if (!indices || !values) return name + "'s sparse part reaches past the end of its buffer";
    // Index k says which element value k replaces. Elements not listed keep their base value, and
    // if one is listed twice the later entry wins.
    for (size_t k = 0; k < count; ++k) {
        uint32_t target = 0;
        if (indexSize == 1) target = indices[k];
        if (indexSize == 2) {
            uint16_t v;
            std::memcpy(&v, indices + 2 * k, 2);
            target = v;
        }
        if (indexSize == 4) std::memcpy(&target, indices + 4 * k, 4);
        // Checked before the write, as `out` holds exactly a.count elements. Target 7 with width 3
        // writes out[21] to out[23].
        if (target >= a.count)
            return name + "'s sparse part names element " + std::to_string(target) + " of " +
                   std::to_string(a.count);
        for (int c = 0; c < width; ++c)
            out[target * static_cast<size_t>(width) + static_cast<size_t>(c)] =
                ReadComponent(values + k * element + static_cast<size_t>(c) * valueSize,
                              a.componentType, a.normalized);
    }
    return {};
}

std::string Reader::Locate(int index, const tg::Accessor*& a, const unsigned char*& base,
                           size_t& stride) const {
    const std::string name = "accessor " + std::to_string(index);
    if (index < 0 || static_cast<size_t>(index) >= m_.accessors.size())
        return name + " does not exist";
    a = &m_.accessors[static_cast<size_t>(index)];
    const int components = ComponentCount(a->type), size = ComponentSize(a->componentType);
    if (components == 0 || size == 0) return name + " has an unsupported type";
    // Refusing 0 here also keeps `count - 1` below from wrapping.
    if (a->count == 0) return name + " is empty";
    // Bounded here too: an accessor without a buffer view reads as zeros of any count.
    if (a->count > kMaxFloats / static_cast<size_t>(components)) return name + " is too large";
    const size_t element = static_cast<size_t>(components) * static_cast<size_t>(size);
    // A null base with no error means that the accessor has no data of its own: Floats reads it as
    // zeros, Indices refuses it.
    if (a->bufferView < 0) {
        base = nullptr;
        stride = element;
        return {};
    }
    if (static_cast<size_t>(a->bufferView) >= m_.bufferViews.size())
        return name + " names a missing buffer view";
    const tg::BufferView& v = m_.bufferViews[static_cast<size_t>(a->bufferView)];
    if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m_.buffers.size())
        return name + " names a missing buffer";
    const std::vector<unsigned char>& data = m_.buffers[static_cast<size_t>(v.buffer)].data;
    // A stride of 0 in the file means that elements are tightly packed.
    stride = v.byteStride ? v.byteStride : element;
    if (stride < element) return name + " has a stride shorter than its elements";
    const size_t viewEnd = v.byteOffset + v.byteLength;
    const size_t first = v.byteOffset + a->byteOffset;
    // The last element needs only its own bytes, not a full stride. With first 112, stride 32 and
    // 12-byte elements, three end at 112 + 64 + 12 = 188, which fits a view ending at 196; a
    // fourth would end at 220 and is refused.
    const size_t last = first + stride * (a->count - 1) + element;  // one past the last byte read
    if (viewEnd > data.size() || viewEnd < v.byteOffset || last > viewEnd || last < first)
        return name + " reaches past the end of its buffer";
    base = data.data() + first;
    return {};
}

}  // namespace gltf
