/*
 * Creates and deletes GL names behind a move-only handle and drains GL's error queue into the log.
 * Make and Adopt stamp a handle with the generation that is live at that moment, and Reset deletes
 * the name only while that stamp still matches. A device therefore has to begin its generation
 * before resources create handles, and end it when the context goes.
 */
#include "platform/gfx/GlObject.h"

#include <GLES3/gl3.h>

#include <cstdio>

#include "platform/gfx/GraphicsLog.h"

namespace detail {
namespace {
// Zero means no context is live. g_last only counts up, so a number is not reused: the first
// context is 1, ending it gives 0, the next is 2, and a handle stamped 1 stays stale.
uint64_t g_live = 0;
uint64_t g_last = 0;
}  // namespace

uint64_t GlGeneration() {
    return g_live;
}
uint64_t GlBeginGeneration() {
    return g_live = ++g_last;
}
void GlEndGeneration() {
    g_live = 0;
}

GlObject GlObject::Make(GlKind kind) {
    GLuint id = 0;
    switch (kind) {
        case GlKind::Texture:
            glGenTextures(1, &id);
            break;
        case GlKind::Buffer:
            glGenBuffers(1, &id);
            break;
        case GlKind::VertexArray:
            glGenVertexArrays(1, &id);
            break;
        case GlKind::Framebuffer:
            glGenFramebuffers(1, &id);
            break;
        case GlKind::Renderbuffer:
            glGenRenderbuffers(1, &id);
            break;
        case GlKind::Program:
            id = glCreateProgram();
            break;
        case GlKind::Shader:
            break;  // needs a stage; see Adopt
    }
    return Adopt(kind, id);
}

GlObject GlObject::Adopt(GlKind kind, unsigned id) {
    GlObject o;
    o.kind_ = kind;
    o.id_ = id;
    o.generation_ = GlGeneration();
    return o;
}

GlObject& GlObject::operator=(GlObject&& other) noexcept {
    if (this != &other) {
        // The old name is freed before the new one is taken. Clearing other.id_ below keeps the
        // source's destructor from deleting the name this handle now owns.
        Reset();
        kind_ = other.kind_;
        id_ = other.id_;
        generation_ = other.generation_;
        other.id_ = 0;
    }
    return *this;
}

void GlObject::Reset() {
    // GL hands out the same small numbers in each context, so deleting a stale name could destroy
    // an unrelated object of the current one.
    if (id_ != 0 && generation_ == GlGeneration()) {
        switch (kind_) {
            case GlKind::Texture:
                glDeleteTextures(1, &id_);
                break;
            case GlKind::Buffer:
                glDeleteBuffers(1, &id_);
                break;
            case GlKind::VertexArray:
                glDeleteVertexArrays(1, &id_);
                break;
            case GlKind::Framebuffer:
                glDeleteFramebuffers(1, &id_);
                break;
            case GlKind::Renderbuffer:
                glDeleteRenderbuffers(1, &id_);
                break;
            case GlKind::Program:
                glDeleteProgram(id_);
                break;
            case GlKind::Shader:
                glDeleteShader(id_);
                break;
        }
    }
    id_ = 0;
    generation_ = 0;
}

bool GlCheck(const char* what) {
    bool ok = true;
    // glGetError returns one flag per call, hence the loop. Flags stay set until read, so an error
    // may stem from a call made before the named operation.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04X", e);
        GraphicsLog::Write(std::string("GL error ") + code + " in " + what);
        ok = false;
    }
    return ok;
}

}  // namespace detail
