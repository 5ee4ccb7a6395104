/*
 * Feeds a VideoPlayer from the component's public fields and passes its frames on to a texture and
 * an output. Each Update applies a changed source, advances the player, shows the picture if its
 * version differs from shownVersion_, then raises started if it is due. Prepare, Play and Update
 * go through ApplySource first, so fields written directly take effect just as the setters do.
 */
#include "platform/render/VideoPlayerComponent.h"

#include <algorithm>

#include "platform/engine/Time.h"
#include "platform/render/Graphics.h"

VideoPlayerComponent::VideoPlayerComponent() {
    player_.prepareCompleted = [this](VideoPlayer&) { prepareCompleted.Invoke(this); };
    player_.loopPointReached = [this](VideoPlayer&) { loopPointReached.Invoke(this); };
    player_.errorReceived = [this](VideoPlayer&, const std::string& message) {
        errorReceived.Invoke(this, message);
    };
}

void VideoPlayerComponent::SetClip(std::shared_ptr<VideoClipAsset> c) {
    clip = std::move(c);
    source = VideoSource::VideoClip;
    ApplySource();
}

void VideoPlayerComponent::SetUrl(std::string path) {
    url = std::move(path);
    source = VideoSource::Url;
    ApplySource();
}

void VideoPlayerComponent::ApplySource() {
    // sourceApplied_ lets the first call through even when the fields still equal their defaults.
    // The clip is compared by address only; appliedClip_ is not dereferenced.
    if (sourceApplied_ && source == appliedSource_ && clip.get() == appliedClip_ &&
        url == appliedUrl_)
        return;
    sourceApplied_ = true;
    appliedSource_ = source;
    appliedClip_ = clip.get();
    appliedUrl_ = url;
    startPending_ = false;
    if (source == VideoSource::Url)
        player_.SetClip(url.empty() ? VideoClip{} : VideoClip::FromPath(url));
    else
        player_.SetClip(clip ? clip->clip : VideoClip{});
    // Taking over the version here keeps a change made by SetClip from counting as a new frame.
    shownVersion_ = player_.frameVersion();
}

void VideoPlayerComponent::Prepare() {
    ApplySource();
    player_.Prepare();
}

void VideoPlayerComponent::Play() {
    ApplySource();
    player_.isLooping = isLooping;
    player_.Play();
    // A Play that did not get going arms nothing, so started is not raised for it.
    startPending_ = player_.isPlaying();
}

void VideoPlayerComponent::Pause() {
    player_.Pause();
}

void VideoPlayerComponent::Stop() {
    player_.Stop();
    startPending_ = false;
}

void VideoPlayerComponent::SetTime(double seconds) {
    player_.SetTime(seconds);
}

void VideoPlayerComponent::OnEnable() {
    // Without a source yet there is nothing to start; a later Play reports what is missing.
    const bool hasSource = source == VideoSource::Url ? !url.empty() : clip != nullptr;
    if (playOnAwake && hasSource) Play();
}

void VideoPlayerComponent::OnDisable() {
    Stop();
}

void VideoPlayerComponent::Update() {
    ApplySource();
    player_.isLooping = isLooping;
    // A negative speed counts as 0; at speed 2, a 0.016 s frame advances the video by 0.032 s.
    player_.Pump(static_cast<double>(Time::unscaledDeltaTime()) * std::max(0.0f, playbackSpeed));
    if (player_.frameVersion() != shownVersion_) ShowFrame();
    // Comes after ShowFrame, so that handlers of started find the first picture in texture().
    if (startPending_ && player_.isPrepared() && player_.frame() >= 0) {
        startPending_ = false;
        started.Invoke(this);
    }
}

void VideoPlayerComponent::ShowFrame() {
    // Recorded before the checks, so a picture that fails them is skipped, not retried on each
    // Update. A 640x360 picture must have 640 * 360 * 4 = 921600 elements.
    shownVersion_ = player_.frameVersion();
    const auto& pixels = player_.pixels();
    const int w = player_.width(), h = player_.height();
    if (pixels.empty() || w <= 0 || h <= 0 || pixels.size() != static_cast<size_t>(w) * h * 4)
        return;
    if (!texture_) {
        texture_ = std::make_shared<Texture2D>(w, h);
        texture_->wrapMode = TextureWrapMode::Clamp;
        texture_->name = name() + " video";
    } else if (texture_->width() != w || texture_->height() != h) {
        texture_->Reinitialize(w, h);
    }
    std::copy(pixels.begin(), pixels.end(), texture_->pixels().begin());
    texture_->Apply();

    if (renderMode == VideoRenderMode::RenderTexture && targetTexture) {
        Graphics::Blit(texture_, targetTexture.get());
    } else if (renderMode == VideoRenderMode::MaterialOverride && targetMaterialRenderer) {
        // Changes a copy of the current block and sets it back, so the renderer's other properties
        // are kept.
        ShaderProperties block = targetMaterialRenderer->propertyBlock();
        block.SetTexture(ShaderProperties::PropertyToID(targetMaterialProperty), texture_);
        targetMaterialRenderer->SetPropertyBlock(block);
    }
}
