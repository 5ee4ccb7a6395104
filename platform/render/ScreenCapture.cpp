/*
 * Turns the drawn screen or one camera's view into a texture or a PNG file. Screenshots and
 * CaptureCamera finish before they return. Photos read their pixels at once, then go to a worker
 * and wait in a process-wide list until a frame pump or FinishPhotos collects the result, calls
 * `done` and keeps the pixel buffer for reuse. That list and the spare buffers have no lock, so
 * all calls belong on one thread; the worker touches only the rows it was given.
 */
#include "platform/render/ScreenCapture.h"

#include <future>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/gfx/FrameReadback.h"
#include "platform/gfx/PngFile.h"
#include "platform/render/Camera.h"
#include "platform/render/SceneRenderer.h"

namespace {

// Returns false in every case, so a caller can report and leave in one statement. `error` may be
// null.
bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// The last drawn frame, read once; drawn first only when there is none to read.
bool ReadDrawnFrame(SceneRenderer& r, FrameRows& rows, std::string* error) {
    const RenderTexture* target =
        r.screenTarget ? r.screenTarget.get() : r.device().headlessScreen();
    // With no engine or no readable target there is no size to compare, so this counts as a match;
    // a missing target forces a new draw below anyway. A 1280x720 target while Screen says
    // 1920x1080 does not match and is drawn again.
    const bool sizeMatches =
        !Engine::CurrentOrNull() || !target ||
        (target->width() == Screen::width() && target->height() == Screen::height());
    if (!target || r.framesRendered() == 0 || !sizeMatches) r.RenderAll(false);
    return ReadFrameRows(r.device(), r.screenTarget.get(), rows, error);
}

struct Photo {
    std::future<std::string> writing;  // the error, empty on success
    ScreenCapture::PhotoDone done;
    std::shared_ptr<FrameRows> rows;  // read by the writing until it ends
};

// Process-wide, not per engine: it carries the writing threads' results.
std::vector<Photo>& Photos() {
    static std::vector<Photo> photos;
    return photos;
}

// Pictures read before, kept for the next photos: a fresh buffer of a whole frame costs the
// kernel's page zeroing every time.
std::vector<std::shared_ptr<FrameRows>>& SpareRows() {
    static std::vector<std::shared_ptr<FrameRows>> spare;
    return spare;
}

// A reused buffer still holds its last picture, so the caller must fill it before use.
std::shared_ptr<FrameRows> TakeRows() {
    auto& spare = SpareRows();
    if (spare.empty()) return std::make_shared<FrameRows>();
    auto rows = std::move(spare.back());
    spare.pop_back();
    return rows;
}

// Works in two steps: finished photos first leave the list, then their callbacks run. With A, B
// and C listed and only B written, B is delivered while A and C keep their order. With `wait` set,
// all of them are taken.
void Deliver(bool wait) {
    auto& photos = Photos();
    std::vector<Photo> finished;
    for (auto it = photos.begin(); it != photos.end();) {
        // A wait of zero seconds only asks whether the worker is done, so the frame is not held
        // up.
        if (wait || it->writing.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            finished.push_back(std::move(*it));
            it = photos.erase(it);
        } else {
            ++it;
        }
    }
    // Callbacks may take another photo.
    for (Photo& p : finished) {
        // Blocks until the worker has ended, and only then are its rows free for reuse.
        const std::string error = p.writing.get();
        // At most two buffers are kept; others are freed with `finished`. This comes before the
        // callback, so a photo taken there can already use the buffer.
        if (SpareRows().size() < 2) SpareRows().push_back(std::move(p.rows));
        if (p.done) p.done(error);
    }
}

void DeliverFinished() {
    Deliver(false);
}

// Encodes and writes the rows on a worker; `done` comes through the frame loop, at the end of
// the frame the writing ends in (or the start of the next).
void WriteOnWorker(const std::string& path, std::shared_ptr<FrameRows> rows,
                   ScreenCapture::PhotoDone done) {
    // The worker gets a bare pointer to the pixels. Moving `rows` into the list below moves only
    // the shared pointer, so the address stays valid while the photo is listed.
    std::future<std::string> writing = WritePngFileOnWorker(path, rows->rgba.data(), rows->width,
                                                            rows->height, {.bottomUp = true});
    Photos().push_back({std::move(writing), std::move(done), std::move(rows)});
    // Without an engine nothing polls the list, and the photo waits for FinishPhotos or for a pump
    // that a later photo sets up.
    if (Engine* engine = Engine::CurrentOrNull()) {
        EnsurePump<&DeliverFinished>(*engine);
        EnsurePump<&DeliverFinished, FramePhase::PostFrame>(*engine);
    }
}

}  // namespace

// Draws the frame anew through ReadScreen, where CaptureScreenshot reuses one already drawn if it
// can.
std::shared_ptr<Texture2D> ScreenCapture::CaptureScreenshotAsTexture(std::string* error) {
    SceneRenderer* r = SceneRenderer::Active();
    if (!r) {
        Fail(error, "nothing renders in this run (no graphics device)");
        return nullptr;
    }
    auto picture = std::make_shared<Texture2D>(1, 1, TextureFormat::RGB24);
    if (!r->ReadScreen(*picture, error)) return nullptr;
    return picture;
}

bool ScreenCapture::CaptureScreenshot(const std::string& path, std::string* error) {
    SceneRenderer* r = SceneRenderer::Active();
    if (!r) return Fail(error, "nothing renders in this run (no graphics device)");
    FrameRows rows;
    if (!ReadDrawnFrame(*r, rows, error)) return false;
    return WritePngFile(path, rows.rgba.data(), rows.width, rows.height, {.bottomUp = true}, error);
}

// Errors found before the worker starts come back through `error`; once this returns true, a
// failed write is reported through `done` alone.
bool ScreenCapture::CapturePhoto(const std::string& path, PhotoDone done, std::string* error) {
    SceneRenderer* r = SceneRenderer::Active();
    if (!r) return Fail(error, "nothing renders in this run (no graphics device)");
    auto rows = TakeRows();
    if (!ReadDrawnFrame(*r, *rows, error)) return false;
    WriteOnWorker(path, std::move(rows), std::move(done));
    return true;
}

bool ScreenCapture::CaptureCameraPhoto(Camera& camera, int width, int height,
                                       const std::string& path, PhotoDone done,
                                       std::string* error) {
    SceneRenderer* r = SceneRenderer::Active();
    if (!r) return Fail(error, "nothing renders in this run (no graphics device)");
    // Checked before the target is allocated: at four bytes a pixel, 8192x8192 already takes 256
    // MiB.
    if (width < 1 || height < 1 || width > 8192 || height > 8192)
        return Fail(error, "a capture must be 1 to 8192 pixels on each side");
    auto target = std::make_shared<RenderTexture>(width, height, 24);
    target->name = "photo";
    // Moved out and put back before the result is checked, so the camera regains its target when
    // rendering fails too.
    std::shared_ptr<RenderTexture> previous = std::move(camera.targetTexture);
    camera.targetTexture = target;
    const bool rendered = r->RenderCamera(camera);
    camera.targetTexture = std::move(previous);
    if (!rendered) return Fail(error, "the camera could not render");
    auto rows = TakeRows();
    // The pixels are copied out here, so the local target may go when the function returns while
    // the worker still writes.
    if (!ReadFrameRows(r->device(), target.get(), *rows, error)) return false;
    WriteOnWorker(path, std::move(rows), std::move(done));
    return true;
}

// Also counts photos already written but not yet delivered; one whose callback is running has left
// the list.
int ScreenCapture::photosInProgress() {
    return static_cast<int>(Photos().size());
}

// Loops because a callback may take another photo, which then has to be finished as well.
void ScreenCapture::FinishPhotos() {
    while (!Photos().empty()) Deliver(true);
}

bool ScreenCapture::CaptureCamera(Camera& camera, int width, int height, Texture2D& into,
                                  std::string* error, RenderTextureFormat format,
                                  int antiAliasing) {
    SceneRenderer* r = SceneRenderer::Active();
    if (!r) return Fail(error, "nothing renders in this run (no graphics device)");
    if (width < 1 || height < 1 || width > 8192 || height > 8192)
        return Fail(error, "a capture must be 1 to 8192 pixels on each side");
    auto target = std::make_shared<RenderTexture>(width, height, 24, format);
    // Zero or negative sample counts become 1.
    target->antiAliasing = std::max(1, antiAliasing);
    target->name = "camera capture";
    std::shared_ptr<RenderTexture> previous = std::move(camera.targetTexture);
    camera.targetTexture = target;
    const bool rendered = r->RenderCamera(camera);
    camera.targetTexture = std::move(previous);
    if (!rendered) return Fail(error, "the camera could not render");
    return r->renderer().ReadPixels(target.get(), into, error);
}

bool ScreenCapture::WritePng(const Texture2D& picture, const std::string& path,
                             std::string* error) {
    const auto pixels = picture.pixels();
    if (pixels.empty()) return Fail(error, "cannot encode " + path + ": nothing to encode");
    // Only RGBA32 pictures keep their alpha. The `bottomUp` flag of the screen captures is absent
    // because a texture's rows are already top-down.
    return WritePngFile(path, pixels.data(), picture.width(), picture.height(),
                        {.withAlpha = picture.format() == TextureFormat::RGBA32}, error);
}
