#pragma once
// A picture cut from a texture: a rect in texture pixels (lower-left origin), a pivot within
// it (0..1) and, for sliced images, borders (left, bottom, right, top in pixels). Scene data
// names sprites by the image file they come from; such a sprite is the whole picture.
#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <string>

#include "platform/engine/Asset.h"
#include "platform/gfx/Rect.h"

class Texture2D;

class Sprite final : public Asset {
public:
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                          glm::vec2 pivot = glm::vec2(0.5f),
                                          glm::vec4 border = glm::vec4(0));
    // The whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture);
    // PNG or JPEG bytes; none with a message when they do not decode.
    static std::shared_ptr<Sprite> FromImageBytes(std::span<const uint8_t> bytes,
                                                  const std::string& path, std::string& error);

    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    Rect rect() const { return rect_; }
    glm::vec2 pivot() const { return pivot_; }
    glm::vec4 border() const { return border_; }
    glm::vec2 size() const { return rect_.size(); }
    // The rect as texture coordinates.
    Rect uvRect() const;

private:
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    glm::vec2 pivot_{0.5f};
    glm::vec4 border_{0};
};
