#pragma once
// An off-screen target: a colour texture plus an optional depth buffer. With antiAliasing > 1
// rendering goes to multisampled buffers that are resolved into the textures.
#include <memory>

#include "platform/gfx/GlObject.h"
#include "platform/gfx/Texture.h"

enum class RenderTextureFormat { ARGB32 = 0, ARGBHalf = 2, Default = 7, ARGBFloat = 11 };

class RenderTexture final : public Texture {
public:
    // depthBits: 0 (none), 16, 24 or 32.
    RenderTexture(int width, int height, int depthBits = 24,
                  RenderTextureFormat format = RenderTextureFormat::ARGB32);
    ~RenderTexture() override;

    int depth() const { return depthBits_; }
    RenderTextureFormat format() const { return format_; }
    // Samples per pixel; takes effect on the next Create.
    int antiAliasing = 1;

    // GL objects are made on first use; Create reports failure (an incomplete framebuffer).
    bool Create() const;
    void Release();
    bool IsCreated() const;
    // Changes the size; the GL objects are rebuilt on next use.
    void Resize(int width, int height);

    TextureDimension dimension() const override { return TextureDimension::Tex2D; }
    unsigned NativeTexture() const override;
    // Backend.
    unsigned NativeDepthTexture() const;         // 0 without depth
    unsigned NativeFramebuffer() const;          // where drawing goes
    unsigned NativeResolvedFramebuffer() const;  // the textures' framebuffer
    bool isFloat() const;
    void Resolve() const;  // multisampled buffers into the textures; no-op otherwise

private:
    int depthBits_;
    RenderTextureFormat format_;
    mutable int samples_ = 1;
    mutable bool floatColor_ = false;
    mutable detail::GlObject color_;
    mutable detail::GlObject depth_;
    mutable detail::GlObject fbo_;
    mutable detail::GlObject msaaFbo_;
    mutable detail::GlObject msaaColor_;
    mutable detail::GlObject msaaDepth_;
};
