#pragma once
// The video player on a scene object (named "VideoPlayer" in scene data). It plays a clip
// asset or a file path into texture(), a Texture2D updated whenever a new frame is decoded,
// and from there into its output: a render texture (drawn each new frame while a graphics
// device is up), a renderer's material texture property, or nothing (the caller reads
// texture(), e.g. a raw image). Playback follows unscaled time times playbackSpeed, pumped in
// Update: disabling the component stops it. Events are raised from Update.
#include <memory>
#include <string>

#include "platform/engine/Asset.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/gfx/Texture2D.h"
#include "platform/render/RenderFields.h"
#include "platform/render/RendererComponent.h"
#include "platform/video/VideoPlayer.h"

// An MP4 file as an asset: its bytes, kept in memory, and what the file says about itself.
class VideoClipAsset final : public Asset {
public:
    VideoClip clip;
};

enum class VideoSource { VideoClip = 0, Url = 1 };
// Same numbers as the usual engine's modes; the camera-plane modes are not offered.
enum class VideoRenderMode { RenderTexture = 2, MaterialOverride = 3, APIOnly = 4 };

class VideoPlayerComponent final : public Behaviour {
public:
    VideoPlayerComponent();

    VideoSource source = VideoSource::VideoClip;
    std::shared_ptr<VideoClipAsset> clip;
    std::string url;          // a file path
    bool playOnAwake = true;  // plays whenever the component is enabled
    bool isLooping = false;
    float playbackSpeed = 1;
    VideoRenderMode renderMode = VideoRenderMode::RenderTexture;
    std::shared_ptr<RenderTexture> targetTexture;
    Ref<RendererComponent> targetMaterialRenderer;
    std::string targetMaterialProperty = "_MainTex";

    Event<VideoPlayerComponent*> prepareCompleted;
    Event<VideoPlayerComponent*> started;  // the first frame after Play is shown
    Event<VideoPlayerComponent*> loopPointReached;
    Event<VideoPlayerComponent*, const std::string&> errorReceived;

    // Changing the source stops the player and unprepares it.
    void SetClip(std::shared_ptr<VideoClipAsset> c);
    void SetUrl(std::string path);

    void Prepare();
    void Play();
    void Pause();
    // Stops and rewinds; the picture stays until the next frame.
    void Stop();
    void SetTime(double seconds);

    bool isPrepared() const { return player_.isPrepared(); }
    bool isPlaying() const { return player_.isPlaying(); }
    double time() const { return player_.time(); }
    int64_t frame() const { return player_.frame(); }
    uint64_t frameCount() const { return player_.frameCount(); }
    double length() const { return player_.length(); }
    double frameRate() const { return player_.frameRate(); }
    int width() const { return player_.width(); }
    int height() const { return player_.height(); }

    // The current picture; none before the first frame.
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("source", source);
        v("clip", clip);
        v("url", url);
        v("playOnAwake", playOnAwake);
        v("isLooping", isLooping);
        v("playbackSpeed", playbackSpeed);
        v("renderMode", renderMode);
        v("targetTexture", targetTexture);
        v("targetMaterialRenderer", targetMaterialRenderer);
        v("targetMaterialProperty", targetMaterialProperty);
    }

private:
    void ApplySource();
    void ShowFrame();

    VideoPlayer player_;
    const VideoClipAsset* appliedClip_ = nullptr;
    std::string appliedUrl_;
    VideoSource appliedSource_ = VideoSource::VideoClip;
    bool sourceApplied_ = false;
    bool startPending_ = false;
    uint64_t shownVersion_ = 0;
    std::shared_ptr<Texture2D> texture_;
};
