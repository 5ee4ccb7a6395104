/*
 * Hooks UI drawing into the scene renderer and real font measuring into Text, and takes both out
 * again. The one overlay connection is the shared state: Attach makes it, Detach drops it, and the
 * renderer calls Collect through it.
 */
#include "platform/uidraw/UiDraw.h"

#include "platform/engine/Engine.h"
#include "platform/gfx/FontLibrary.h"
#include "platform/gfx/RenderFrame.h"
#include "platform/gfx/TextEngine.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/GUI.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/uidraw/TextMeasure.h"
#include "platform/uidraw/UiItems.h"

namespace {
Connection overlay;
}  // namespace

void UiDraw::Attach() {
    // A second Attach keeps the existing connection, so the UI is not collected twice, yet it
    // still retries the font check below.
    if (!overlay.connected()) overlay = SceneRenderer::AddOverlay(&UiDraw::Collect);
    // Without fonts the text engine measures nothing; the estimate stays then.
    if (!TextEngine::Shared().fonts().empty())
        Text::SetMeasureFunction([](std::string_view text, const TextStyle& style, float maxWidth) {
            return TextMeasure::Measure(TextEngine::Shared(), text, style, maxWidth);
        });
    SceneRenderer::EnsureHooked();
}

void UiDraw::Detach() {
    overlay.Disconnect();
    Text::SetMeasureFunction(nullptr);
    TextMeasure::ClearCache();
}

bool UiDraw::attached() {
    return overlay.connected();
}

void UiDraw::Collect(std::vector<UiItem>& items) {
    Engine* engine = Engine::CurrentOrNull();
    // With no engine there is no screen height to size button text by, so the items stay as they
    // came.
    if (!engine) return;
    for (const Graphic* g : UiSystem::CollectGraphics()) UiItems::Append(*g, items);
    const float screenHeight = static_cast<float>(engine->screen().height);
    for (const GuiButtonRecord& b : GUI::buttons()) UiItems::Append(b, screenHeight, items);
}
