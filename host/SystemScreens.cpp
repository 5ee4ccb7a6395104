#include "host/SystemScreens.h"

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/gfx/RenderFrame.h"
#include "platform/os/CameraPermission.h"
#include "platform/os/ShareSheet.h"
#include "platform/render/SceneRenderer.h"

namespace {

int overlayId = 0;

struct Layout {
    Rect screen, panel, first, second;  // first/second: the two buttons (or switch and back)
    float unit = 1;
};

Layout Measure() {
    Layout l;
    Engine* engine = Engine::CurrentOrNull();
    const float w = engine ? static_cast<float>(engine->screen().width) : 540;
    const float h = engine ? static_cast<float>(engine->screen().height) : 1170;
    l.unit = w / 540.0f;
    const float u = l.unit;
    l.screen = {0, 0, w, h};
    l.panel = {w * 0.08f, h * 0.5f - 150 * u, w * 0.84f, 300 * u};
    const float bw = (l.panel.width - 30 * u) * 0.5f;
    l.first = {l.panel.x + 10 * u, l.panel.y + 10 * u, bw, 70 * u};
    l.second = {l.first.xMax() + 10 * u, l.first.y, bw, 70 * u};
    return l;
}

bool Inside(const Rect& r, glm::vec2 p) {
    return p.x >= r.x && p.x <= r.xMax() && p.y >= r.y && p.y <= r.yMax();
}

void Box(std::vector<UiItem>& items, Rect r, glm::vec4 colour) {
    UiItem item;
    item.rect = r;
    item.color = colour;
    items.push_back(std::move(item));
}

void Label(std::vector<UiItem>& items, Rect r, const std::string& text, float size,
           glm::vec4 colour, bool bold = false) {
    UiItem item;
    item.kind = UiItemKind::Text;
    item.rect = r;
    item.color = colour;
    item.text = text;
    item.textStyle.fontSize = size;
    item.textStyle.alignment = TextAnchor::MiddleCenter;
    item.textStyle.fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    items.push_back(std::move(item));
}

// The share sheet: a panel from the bottom edge with one tile per target and Cancel below.
struct SheetLayout {
    Rect panel, cancel;
    std::vector<Rect> targets;
    float unit = 1;
};

SheetLayout MeasureSheet() {
    const Layout l = Measure();
    const float u = l.unit, w = l.screen.width;
    SheetLayout s;
    s.unit = u;
    s.panel = {0, 0, w, 360 * u};
    s.cancel = {20 * u, 20 * u, w - 40 * u, 70 * u};
    const auto& names = ShareSheet::Targets();
    const float tile = 96 * u, gap = (w - tile * static_cast<float>(names.size())) /
                                     static_cast<float>(names.size() + 1);
    for (size_t i = 0; i < names.size(); ++i)
        s.targets.push_back({gap + static_cast<float>(i) * (tile + gap), 140 * u, tile, tile});
    return s;
}

void DrawSheet(std::vector<UiItem>& items) {
    const Layout l = Measure();
    const SheetLayout s = MeasureSheet();
    const float u = s.unit;
    const glm::vec4 ink(0.1f, 0.1f, 0.12f, 1), accent(0.1f, 0.45f, 0.9f, 1);
    static const glm::vec4 tiles[] = {
        {0.2f, 0.75f, 0.35f, 1}, {0.2f, 0.5f, 0.95f, 1}, {0.55f, 0.55f, 0.6f, 1}};
    Box(items, l.screen, {0, 0, 0, 0.45f});
    Box(items, s.panel, {0.96f, 0.96f, 0.97f, 1});
    std::string files;
    for (const auto& f : ShareSheet::Files()) {
        const auto slash = f.find_last_of('/');
        files +=
            (files.empty() ? "" : ", ") + (slash == std::string::npos ? f : f.substr(slash + 1));
    }
    Label(items, {0, s.panel.yMax() - 60 * u, s.panel.width, 50 * u}, "Share " + files, 16 * u, ink,
          true);
    const auto& names = ShareSheet::Targets();
    for (size_t i = 0; i < names.size(); ++i) {
        Box(items, s.targets[i], tiles[i % 3]);
        const Rect& t = s.targets[i];
        Label(items, {t.x - 20 * u, t.y - 34 * u, t.width + 40 * u, 30 * u}, names[i], 15 * u, ink);
    }
    Box(items, s.cancel, {1, 1, 1, 1});
    Label(items, s.cancel, "Cancel", 18 * u, accent, true);
}

void Draw(std::vector<UiItem>& items) {
    if (ShareSheet::Showing()) return DrawSheet(items);
    const bool dialog = CameraPermission::DialogShowing();
    const bool settings = CameraPermission::SettingsPageOpen();
    if (!dialog && !settings) return;
    const Layout l = Measure();
    const float u = l.unit;
    const glm::vec4 ink(0.1f, 0.1f, 0.12f, 1), accent(0.1f, 0.45f, 0.9f, 1);
    if (dialog) {
        Box(items, l.screen, {0, 0, 0, 0.55f});
        Box(items, l.panel, {0.97f, 0.97f, 0.98f, 1});
        Label(items, {l.panel.x, l.panel.yMax() - 120 * u, l.panel.width, 100 * u},
              "Allow Kestrani to take pictures and record video?", 19 * u, ink, true);
        Label(items, l.first, "Don't allow", 18 * u, accent, true);
        Label(items, l.second, "Allow", 18 * u, accent, true);
        return;
    }
    const bool on = CameraPermission::IsGranted();
    Box(items, l.screen, {0.95f, 0.95f, 0.96f, 1});
    Label(items, {0, l.screen.yMax() - 120 * u, l.screen.width, 80 * u}, "Settings - Kestrani",
          22 * u, ink, true);
    Box(items, {l.panel.x, l.panel.yMax() - 90 * u, l.panel.width, 80 * u}, {1, 1, 1, 1});
    Label(items, {l.panel.x, l.panel.yMax() - 90 * u, l.panel.width * 0.6f, 80 * u}, "Camera",
          20 * u, ink);
    Rect track{l.panel.xMax() - 90 * u, l.panel.yMax() - 70 * u, 70 * u, 40 * u};
    Box(items, track, on ? glm::vec4(0.2f, 0.7f, 0.35f, 1) : glm::vec4(0.7f, 0.7f, 0.72f, 1));
    Box(items, {on ? track.xMax() - 36 * u : track.x + 4 * u, track.y + 4 * u, 32 * u, 32 * u},
        {1, 1, 1, 1});
    Box(items, l.second, accent);
    Label(items, l.second, "Back to the app", 18 * u, {1, 1, 1, 1}, true);
}

}  // namespace

void SystemScreens::Attach() {
    if (overlayId == 0) overlayId = SceneRenderer::AddOverlay(&Draw);
}

void SystemScreens::Detach() {
    if (overlayId != 0) SceneRenderer::RemoveOverlay(overlayId);
    overlayId = 0;
}

bool SystemScreens::Active() {
    return CameraPermission::DialogShowing() || CameraPermission::SettingsPageOpen() ||
           ShareSheet::Showing();
}

void SystemScreens::Press(glm::vec2 point) {
    if (ShareSheet::Showing()) {
        const SheetLayout s = MeasureSheet();
        const auto& names = ShareSheet::Targets();
        for (size_t i = 0; i < names.size(); ++i)
            if (Inside(s.targets[i], point)) ShareSheet::Pick(names[i]);
        if (Inside(s.cancel, point) || !Inside(s.panel, point)) ShareSheet::Cancel();
        return;
    }
    const Layout l = Measure();
    if (CameraPermission::DialogShowing()) {
        if (Inside(l.first, point)) CameraPermission::AnswerDialog(false);
        if (Inside(l.second, point)) CameraPermission::AnswerDialog(true);
        return;
    }
    if (!CameraPermission::SettingsPageOpen()) return;
    const Rect row{l.panel.x, l.panel.yMax() - 90 * l.unit, l.panel.width, 80 * l.unit};
    if (Inside(row, point)) CameraPermission::SetSettingsSwitch(!CameraPermission::IsGranted());
    if (Inside(l.second, point)) CameraPermission::CloseSettingsPage();
}
