#pragma once
// Owning GL handles. Free of GL headers so resource classes can hold them; only gfx sources
// make GL calls.
#include <cstdint>
#include <string>

namespace detail {

// Every live context gets a fresh generation. A handle made under another generation belongs
// to a context that is gone: it is neither deleted nor used, and its owner makes a new one.
uint64_t GlGeneration();
uint64_t GlBeginGeneration();
void GlEndGeneration();

enum class GlKind { Texture, Buffer, VertexArray, Framebuffer, Renderbuffer, Program, Shader };

class GlObject {
public:
    GlObject() = default;
    static GlObject Make(GlKind kind);
    // Takes ownership of a name made elsewhere (programs and shaders come from glCreate*).
    static GlObject Adopt(GlKind kind, unsigned id);
    ~GlObject() { Reset(); }
    GlObject(GlObject&& other) noexcept { *this = static_cast<GlObject&&>(other); }
    GlObject& operator=(GlObject&& other) noexcept;
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;

    unsigned id() const { return id_; }
    bool valid() const { return id_ != 0 && generation_ == GlGeneration(); }
    void Reset();

private:
    GlKind kind_ = GlKind::Texture;
    unsigned id_ = 0;
    uint64_t generation_ = 0;
};

// Logs pending GL errors with the operation name; true when there were none.
bool GlCheck(const char* what);

}  // namespace detail
