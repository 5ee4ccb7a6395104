/*
 * Turns the red channel of a texture into an opaque grey RGBA32 copy with the same size, wrap and
 * filter.
 */
#include "platform/model/GltfTextures.h"

std::shared_ptr<Texture2D> OcclusionFromRed(const std::shared_ptr<Texture2D>& source) {
    if (!source) return nullptr;
    auto out =
        std::make_shared<Texture2D>(source->width(), source->height(), TextureFormat::RGBA32);
    for (int y = 0; y < source->height(); ++y)
        for (int x = 0; x < source->width(); ++x) {
            const uint8_t ao = source->GetPixel32(x, y).x;
            // A red of 90 is stored as {90, 90, 90, 255}.
            out->SetPixel32(x, y, {ao, ao, ao, 255});
        }
    out->name = source->name + "_Occlusion";
    out->wrapMode = source->wrapMode;
    out->filterMode = source->filterMode;
    out->Apply();
    return out;
}
