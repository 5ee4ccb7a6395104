/*
 * Turns one graphic or debug button into overlay items at the end of the caller's list. A graphic
 * is placed first, dropped if its area or alpha is zero, and then handled as image, text or raw
 * image by its dynamic type; these paths share Base for the common fields and add their own.
 * Buttons skip the placement and give a background, followed by a label if they have one.
 */
#include "platform/uidraw/UiItems.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/GameObject.h"
#include "platform/ui/GUI.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/uidraw/TextMeasure.h"

namespace UiItems {
namespace {

// Where a graphic lands: a rect in pixel-sized units, the transform taking it to the screen
// (identity when the graphic is lined up with the screen) and the pixels per local unit.
struct Placement {
    Rect rect;
    glm::mat4 transform{1};
    float scale = 1;
};

// Looks at the x and y axes only: rotation or skew beyond the tolerance fails, and so does
// mirroring, because both diagonal entries must be positive.
bool LinedUp(const glm::mat4& m) {
    constexpr float kEps = 1e-4f;
    return std::abs(m[0].y) < kEps && std::abs(m[1].x) < kEps && m[0].x > 0 && m[1].y > 0;
}

Placement Place(const Graphic& g) {
    Placement p;
    RectTransform* rt = g.rectTransform();
    if (!rt) return p;
    const glm::mat4 m = g.transform()->localToWorldMatrix();
    // The length of the transformed y axis, so under uneven scaling the vertical one decides. The
    // floor keeps the divisions by it finite when that axis collapses to zero.
    p.scale = std::max(1e-6f, glm::length(glm::vec2(m[1])));
    if (LinedUp(m)) {
        p.rect = rt->ScreenRect();
        return p;
    }
    // Local units scaled to pixels, so text is set at the size it shows.
    const Rect local = rt->rect();
    // The two scalings cancel out. With a scale of 2, a local rect of 100 by 50 becomes 200 by
    // 100, and the transform halves it again before applying m, so it lands in the same place.
    p.rect = {local.x * p.scale, local.y * p.scale, local.width * p.scale, local.height * p.scale};
    p.transform = m * glm::scale(glm::mat4(1), glm::vec3(1 / p.scale, 1 / p.scale, 1));
    return p;
}

UiItem Base(const Graphic& g, const Placement& p, UiItemKind kind) {
    UiItem item;
    item.kind = kind;
    item.rect = p.rect;
    item.transform = p.transform;
    item.color = g.effectiveColor();
    item.clipRect = g.clipRect();
    item.material = g.material.get();
    return item;
}

void AppendImage(const Image& image, const Placement& p, std::vector<UiItem>& out) {
    UiItem item = Base(image, p, UiItemKind::Image);
    item.texture = image.mainTexture();
    item.uvRect = image.textureUvRect();
    const glm::vec4 border = image.border();
    const bool hasBorder = border != glm::vec4(0);
    switch (image.type) {
        case Image::Type::Sliced:
            // Without a border there is nothing to slice, so the image counts as simple, which
            // also lets preserveAspect apply below.
            item.imageType = hasBorder ? UiImageType::Sliced : UiImageType::Simple;
            break;
        case Image::Type::Filled:
            item.imageType = UiImageType::Filled;
            break;
        case Image::Type::Simple:
            item.imageType = UiImageType::Simple;
            break;
    }
    // Sliced images keep the full rect. For the others the height test guards the division: a 200
    // by 100 sprite asks for an aspect of 2.
    if (image.preserveAspect && image.sprite && item.imageType != UiImageType::Sliced) {
        const glm::vec2 size = image.sprite->size();
        RectTransform* rt = image.rectTransform();
        if (size.y > 0)
            item.rect = FitAspect(item.rect, size.x / size.y, rt ? rt->pivot() : glm::vec2(0.5f));
    }
    item.border = border;
    item.borderScale = p.scale;
    item.fillCenter = image.fillCenter;
    item.fillMethod = static_cast<UiFillMethod>(image.fillMethod);
    item.fillOrigin = image.fillOrigin;
    item.fillAmount = image.clampedFillAmount();
    item.fillClockwise = image.fillClockwise;
    if (item.imageType == UiImageType::Filled && item.fillAmount <= 0) return;
    out.push_back(std::move(item));
}

void AppendText(const Text& text, const Placement& p, std::vector<UiItem>& out) {
    if (text.text.empty()) return;
    UiItem item = Base(text, p, UiItemKind::Text);
    item.text = text.text;
    item.textStyle = text.style(p.scale);
    item.textStyle.language = TextMeasure::LanguageFor(item.text, item.textStyle.language);
    out.push_back(std::move(item));
}

}  // namespace

void Append(const Graphic& graphic, std::vector<UiItem>& out) {
    const Placement p = Place(graphic);
    if (p.rect.width <= 0 || p.rect.height <= 0) return;
    // Wholly transparent (a faded-out group): nothing to see, nothing to upload.
    if (graphic.effectiveColor().w <= 0) return;
    if (const auto* image = dynamic_cast<const Image*>(&graphic)) {
        AppendImage(*image, p, out);
    } else if (const auto* text = dynamic_cast<const Text*>(&graphic)) {
        AppendText(*text, p, out);
    } else {
        // The fallback for every graphic that is neither Image nor Text, not just for RawImage.
        UiItem item = Base(graphic, p, UiItemKind::RawImage);
        item.texture = graphic.mainTexture();
        item.uvRect = graphic.textureUvRect();
        out.push_back(std::move(item));
    }
}

// A 48th of the height, rounded, but at least 14: a height of 1080 gives 22.5 and so 23, while 600
// gives 13 and is raised to 14.
float DefaultGuiFontSize(float screenHeight) {
    return std::max(14.0f, std::round(screenHeight / 48));
}

// Without a font size of its own, the label takes the smaller of the screen default and 60% of the
// button's height, the latter being at least 8. On a screen 1080 high, a button 30 high gets
// min(23, 18) = 18.
void Append(const GuiButtonRecord& button, float screenHeight, std::vector<UiItem>& out) {
    UiItem back;
    back.kind = UiItemKind::Image;
    back.rect = button.screenRect;
    back.color = button.pressed ? button.style.pressedColor : button.style.backgroundColor;
    out.push_back(back);
    if (button.label.empty()) return;
    UiItem label;
    label.kind = UiItemKind::Text;
    label.rect = button.screenRect;
    label.color = button.style.textColor;
    label.text = button.label;
    // Left to the renderer, the label follows the screen but still fits its button.
    label.textStyle.fontSize =
        button.style.fontSize > 0
            ? static_cast<float>(button.style.fontSize)
            : std::min(DefaultGuiFontSize(screenHeight),
                       std::max(8.0f, std::round(button.screenRect.height * 0.6f)));
    label.textStyle.alignment = button.style.alignment;
    label.textStyle.language = TextMeasure::LanguageFor(label.text, "");
    out.push_back(std::move(label));
}

}  // namespace UiItems
