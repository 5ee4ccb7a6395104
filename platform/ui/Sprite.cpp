/*
 * Builds sprites over a shared texture and turns their pixel rect into texture coordinates. The
 * whole-texture and image-bytes routes both end in the four-argument Create, which fills in the
 * fields.
 */
#include "platform/ui/Sprite.h"

#include "platform/gfx/Texture2D.h"

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                       glm::vec2 pivot, glm::vec4 border) {
    auto s = std::make_shared<Sprite>();
    s->texture_ = std::move(texture);
    s->rect_ = rect;
    s->pivot_ = pivot;
    s->border_ = border;
    if (s->texture_) s->name = s->texture_->name;
    return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture) {
    Rect whole;
    if (texture)
        whole = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    // The size has to be read before this call, because the move leaves texture null.
    return Create(std::move(texture), whole);
}

std::shared_ptr<Sprite> Sprite::FromImageBytes(std::span<const uint8_t> bytes,
                                               const std::string& path, std::string& error) {
    auto texture = std::make_shared<Texture2D>(1, 1);
    std::string why;
    // A scene holds the art of every screen it may show: each picture is decoded when it is
    // first drawn, at the size it is drawn.
    if (!texture->LoadImageOnUse(std::vector<uint8_t>(bytes.begin(), bytes.end()), &why)) {
        error = "sprite '" + path + "': " + (why.empty() ? "not a PNG or JPEG picture" : why);
        return nullptr;
    }
    const size_t slash = path.find_last_of('/');
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    // Must be set before Create, which copies the texture's name to the sprite. "art/play.on.png"
    // gives "play.on"; a name without a dot is kept whole.
    texture->name = file.substr(0, file.find_last_of('.'));
    auto sprite = Create(std::move(texture));
    sprite->path = path;
    return sprite;
}

Rect Sprite::uvRect() const {
    // A missing or empty texture yields the full range instead of a division by zero. Otherwise x
    // 64 and width 32 in a texture 256 wide become 0.25 and 0.125.
    if (!texture_ || texture_->width() <= 0 || texture_->height() <= 0) return {0, 0, 1, 1};
    const float w = static_cast<float>(texture_->width());
    const float h = static_cast<float>(texture_->height());
    return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}
