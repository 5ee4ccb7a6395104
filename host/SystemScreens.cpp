/*
 * Draws the phone's share sheet, camera permission dialog or settings page over the app and turns
 * presses on them into answers. ShareSheet and CameraPermission hold what is showing, and no copy
 * of that state is kept here. Drawing and pressing both work out their rectangles afresh from the
 * current screen size through Measure and MeasureSheet, so what is seen and what is hit agree.
 * Both look for the share sheet first, then the dialog, then the settings page, and handle one of
 * them per call. Coordinates are pixels with y growing upwards.
 */
#include "host/SystemScreens.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/gfx/RenderFrame.h"
#include "platform/gfx/Texture2D.h"
#include "platform/os/CameraPermission.h"
#include "platform/os/ShareSheet.h"
#include "platform/render/SceneRenderer.h"

namespace {

// Shared by Attach and Detach; it tells whether DrawScreens is already hooked into the renderer.
Connection overlay;

struct Layout {
    Rect screen, panel, first, second;  // first/second: the two buttons (or switch and back)
    Rect title, reason, divider;        // the dialog's text and the line over its buttons
    // Pixels per design unit: the design is 540 units wide, so a 1080 pixel wide screen gives 2.
    float unit = 1;
};

// The phone's own words for its camera question, in the languages the app has (the phone's
// language picks them); the reason under them is the app's, given with it for each language.
struct DialogWords {
    const char* language;
    const char* title;
    const char* reason;
    const char* deny;
    const char* allow;
};
// The first row is also the fallback for a language without a row, so English has to stay first.
constexpr DialogWords kDialogWords[] = {
    {"en", "Allow \"Kestrani\" to access the camera?",
     "Kestrani uses the camera to place its stories on the floor around you.", "Don't Allow",
     "Allow"},
    {"es", "¿Permitir que \"Kestrani\" acceda a la cámara?",
     "Kestrani usa la cámara para colocar sus historias en el suelo a tu alrededor.", "No permitir",
     "Permitir"},
    {"fr", "Autoriser « Kestrani » à accéder à l'appareil photo ?",
     "Kestrani utilise l'appareil photo pour poser ses histoires sur le sol autour de vous.",
     "Refuser", "Autoriser"},
    {"ja", "\"Kestrani\"がカメラへのアクセスを求めています",
     "Kestraniはカメラを使って、あなたの周りの床に物語を置きます。", "許可しない", "許可"},
    {"ko", "\"Kestrani\"에서 카메라에 접근하려고 합니다",
     "Kestrani는 카메라로 주변 바닥에 이야기를 펼칩니다.", "허용 안 함", "허용"},
};

// Matches on the part before the first "-" or "_": "fr-CA" and "fr_CA" both find "fr". With no
// separator find_first_of gives npos and substr keeps the whole text. A language such as "de" ends
// at the fallback.
const DialogWords& WordsFor(const std::string& language) {
    const std::string primary = language.substr(0, language.find_first_of("-_"));
    for (const DialogWords& w : kDialogWords)
        if (primary == w.language) return w;
    return kDialogWords[0];
}

// Computes the dialog's rectangles; the settings page and the share sheet borrow its screen, unit
// and panel. On a 540 x 1170 screen the unit is 1 and the panel is 399.6 wide, from y 455 to 715.
Layout Measure() {
    Layout l;
    // Without a running engine the design size stands in, so the layout still has a usable width
    // and unit.
    Engine* engine = Engine::CurrentOrNull();
    const float w = engine ? static_cast<float>(engine->screen().width) : 540;
    const float h = engine ? static_cast<float>(engine->screen().height) : 1170;
    l.unit = w / 540.0f;
    const float u = l.unit;
    l.screen = {0, 0, w, h};
    // A phone's alert: narrow, centred, the text padded in, two buttons side by side under a
    // hairline.
    const float pw = std::min(w * 0.74f, 400 * u), pad = 22 * u, buttons = 64 * u;
    l.panel = {(w - pw) * 0.5f, h * 0.5f - 130 * u, pw, 260 * u};
    const float bw = pw * 0.5f;
    // The buttons sit on the panel's bottom edge, because y is the lower side of a rectangle.
    l.first = {l.panel.x, l.panel.y, bw, buttons};
    l.second = {l.panel.x + bw, l.panel.y, bw, buttons};
    l.divider = {l.panel.x, l.panel.y + buttons, pw, 1.5f * u};
    l.title = {l.panel.x + pad, l.panel.yMax() - pad - 64 * u, pw - 2 * pad, 64 * u};
    // Fills what is left between divider and title: at unit 1 the divider is at 519 and the title
    // at 629, so the reason runs from 531 to 625, 12 above the one and 4 below the other.
    l.reason = {l.panel.x + pad, l.divider.y + 12 * u, pw - 2 * pad,
                l.title.y - l.divider.y - 16 * u};
    return l;
}

// White with rounded corners, drawn sliced so the corners keep their radius at any size.
std::shared_ptr<Texture2D> RoundedCorners() {
    // Built on the first call and then shared, so the pixels are computed once and not for every
    // frame the dialog is up.
    static std::shared_ptr<Texture2D> texture = [] {
        constexpr int kSize = 64, kRadius = 24;
        auto t = std::make_shared<Texture2D>(kSize, kSize, TextureFormat::RGBA32);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // Clamping finds the nearest point of the inner square from 24 to 40. Beside a
                // straight edge only one axis differs, so the distance stays at most 23.5 and the
                // pixel is opaque; in a corner both differ and the distance draws the arc.
                const float cx = std::clamp(x + 0.5f, float(kRadius), float(kSize - kRadius));
                const float cy = std::clamp(y + 0.5f, float(kRadius), float(kSize - kRadius));
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                // Fades over one pixel around the radius to smooth the arc. Pixel (0, 0) is about
                // 33.2 from its clamped point, so its alpha is 0; pixel (0, 32) is 23.5 away and
                // gets 1.
                const float a = std::clamp(kRadius + 0.5f - d, 0.0f, 1.0f);
                t->SetPixel32(x, y, {255, 255, 255, static_cast<uint8_t>(a * 255)});
            }
        t->Apply();
        return t;
    }();
    return texture;
}

// The edges count as inside.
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
           glm::vec4 colour, bool bold = false, const char* language = "") {
    UiItem item;
    item.kind = UiItemKind::Text;
    item.rect = r;
    item.color = colour;
    item.text = text;
    item.textStyle.fontSize = size;
    item.textStyle.alignment = TextAnchor::MiddleCenter;
    item.textStyle.fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    item.textStyle.language = language;
    items.push_back(std::move(item));
}

// The share sheet: a panel from the bottom edge with one tile per target and Cancel below.
struct SheetLayout {
    Rect panel, cancel;
    std::vector<Rect> targets;
    float unit = 1;
};

// Places the sheet for both DrawSheet and Press; targets has one rectangle per ShareSheet target,
// in the same order, so an index means the same in both lists.
SheetLayout MeasureSheet() {
    const Layout l = Measure();
    const float u = l.unit, w = l.screen.width;
    SheetLayout s;
    s.unit = u;
    s.panel = {0, 0, w, 360 * u};
    s.cancel = {20 * u, 20 * u, w - 40 * u, 70 * u};
    const auto& names = ShareSheet::Targets();
    // The leftover width is split into one more gap than there are tiles. With three targets at
    // 540 wide, (540 - 288) / 4 = 63, so the tiles start at 63, 222 and 381 and the last leaves 63
    // at the right.
    const float tile = 96 * u, gap = (w - tile * static_cast<float>(names.size())) /
                                     static_cast<float>(names.size() + 1);
    for (size_t i = 0; i < names.size(); ++i)
        s.targets.push_back({gap + static_cast<float>(i) * (tile + gap), 140 * u, tile, tile});
    return s;
}

// Items are appended back to front: the dimmed app, the panel, then the tiles and texts on it.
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
        // Shows the name without its folders: "out/a.png" becomes "a.png", and a path without a
        // slash stays whole.
        const auto slash = f.find_last_of('/');
        files +=
            (files.empty() ? "" : ", ") + (slash == std::string::npos ? f : f.substr(slash + 1));
    }
    Label(items, {0, s.panel.yMax() - 60 * u, s.panel.width, 50 * u}, "Share " + files, 16 * u, ink,
          true);
    const auto& names = ShareSheet::Targets();
    for (size_t i = 0; i < names.size(); ++i) {
        // The colours repeat after the third tile, so a longer target list still has one for each.
        Box(items, s.targets[i], tiles[i % 3]);
        const Rect& t = s.targets[i];
        Label(items, {t.x - 20 * u, t.y - 34 * u, t.width + 40 * u, 30 * u}, names[i], 15 * u, ink);
    }
    Box(items, s.cancel, {1, 1, 1, 1});
    Label(items, s.cancel, "Cancel", 18 * u, accent, true);
}

void DrawScreens(std::vector<UiItem>& items) {
    // Press tests the screens in this same order; change both together, or a press could go to a
    // screen that isn't the one drawn.
    if (ShareSheet::Showing()) return DrawSheet(items);
    const bool dialog = CameraPermission::DialogShowing();
    const bool settings = CameraPermission::SettingsPageOpen();
    if (!dialog && !settings) return;
    const Layout l = Measure();
    const float u = l.unit;
    const glm::vec4 ink(0.1f, 0.1f, 0.12f, 1), accent(0.1f, 0.45f, 0.9f, 1);
    if (dialog) {
        const DialogWords& words = WordsFor(Application::systemLanguage());
        Box(items, l.screen, {0, 0, 0, 0.55f});
        UiItem panel;
        panel.rect = l.panel;
        panel.color = {0.96f, 0.96f, 0.97f, 1};
        panel.texture = RoundedCorners();
        panel.imageType = UiImageType::Sliced;
        // The border must equal kRadius in RoundedCorners, so that the slices cut exactly around
        // the arcs. The scale below brings those 24 texels to 14 units on screen.
        panel.border = {24, 24, 24, 24};
        panel.borderScale = 14 * u / 24;
        items.push_back(std::move(panel));
        Label(items, l.title, words.title, 17 * u, ink, true, words.language);
        Label(items, l.reason, words.reason, 14 * u, ink, false, words.language);
        Box(items, l.divider, {0.78f, 0.78f, 0.8f, 1});
        // The upright hairline between the two buttons, starting at the second one's left edge.
        Box(items, {l.second.x, l.second.y, 1.5f * u, l.second.height}, {0.78f, 0.78f, 0.8f, 1});
        Label(items, l.first, words.deny, 17 * u, accent, false, words.language);
        Label(items, l.second, words.allow, 17 * u, accent, true, words.language);
        return;
    }
    // The switch shows the permission itself, read on every draw, so it follows a change made by a
    // script as well as by a press.
    const bool on = CameraPermission::IsGranted();
    Box(items, l.screen, {0.95f, 0.95f, 0.96f, 1});
    Label(items, {0, l.screen.yMax() - 120 * u, l.screen.width, 80 * u}, "Settings - Kestrani",
          22 * u, ink, true);
    // Press rebuilds this rectangle to find a press on the row, so a change here has to be made
    // there too.
    Box(items, {l.panel.x, l.panel.yMax() - 90 * u, l.panel.width, 80 * u}, {1, 1, 1, 1});
    Label(items, {l.panel.x, l.panel.yMax() - 90 * u, l.panel.width * 0.6f, 80 * u}, "Camera",
          20 * u, ink);
    // Centred in the row: the row spans 90 to 10 units below the panel's top, the track 70 to 30.
    Rect track{l.panel.xMax() - 90 * u, l.panel.yMax() - 70 * u, 70 * u, 40 * u};
    Box(items, track, on ? glm::vec4(0.2f, 0.7f, 0.35f, 1) : glm::vec4(0.7f, 0.7f, 0.72f, 1));
    // The knob is 32 units wide and keeps 4 units to the track's end on either side: at the right
    // when on, at the left when off.
    Box(items, {on ? track.xMax() - 36 * u : track.x + 4 * u, track.y + 4 * u, 32 * u, 32 * u},
        {1, 1, 1, 1});
    // Reuses the place of the dialog's allow button, and Press tests the same rectangle.
    Box(items, l.second, accent);
    Label(items, l.second, "Back to the app", 18 * u, {1, 1, 1, 1}, true);
}

}  // namespace

void SystemScreens::Attach() {
    // The check makes repeated calls harmless; a second overlay would draw the screens twice.
    if (!overlay.connected()) overlay = SceneRenderer::AddOverlay(&DrawScreens);
}

void SystemScreens::Draw(std::vector<UiItem>& items) {
    DrawScreens(items);
}

void SystemScreens::Detach() {
    overlay.Disconnect();
}

bool SystemScreens::Active() {
    return CameraPermission::DialogShowing() || CameraPermission::SettingsPageOpen() ||
           ShareSheet::Showing();
}

// Does nothing when no system screen is up. Otherwise only the foremost one sees the press, and a
// press that hits none of its controls changes nothing, except beside the share sheet.
void SystemScreens::Press(glm::vec2 point) {
    if (ShareSheet::Showing()) {
        const SheetLayout s = MeasureSheet();
        const auto& names = ShareSheet::Targets();
        for (size_t i = 0; i < names.size(); ++i)
            if (Inside(s.targets[i], point)) ShareSheet::Pick(names[i]);
        // The tiles lie inside the panel and above the Cancel button, so a press that picked a
        // target doesn't also cancel.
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
    // Asks for the opposite of the state the switch is drawn from, and the whole row takes the
    // press, not just the track.
    if (Inside(row, point)) CameraPermission::SetSettingsSwitch(!CameraPermission::IsGranted());
    if (Inside(l.second, point)) CameraPermission::CloseSettingsPage();
}
