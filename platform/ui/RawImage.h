#pragma once
// Any texture (a render target, a decoded photo, a video frame) over its rect; uvRect picks
// the part shown, in texture coordinates.
#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/RectJson.h"

class RawImage final : public Graphic {
public:
    std::shared_ptr<Texture> texture;  // set from code: textures are not scene assets
    Rect uvRect{0, 0, 1, 1};

    std::shared_ptr<Texture> mainTexture() const override { return texture; }
    Rect textureUvRect() const override { return uvRect; }

    template <class V>
    void Fields(V& v) {
        GraphicFields(v);
        v("uvRect", uvRect);
    }
};
