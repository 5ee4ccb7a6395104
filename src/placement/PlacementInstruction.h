#pragma once
// One instruction card of the scan coaching: a short video that fades in paused on its first
// frame, plays once, and reports when it has played. The video decodes for the API only, so
// the card's own RawImage is handed its frames.
#include <functional>

#include "platform/engine/Behaviour.h"
#include "platform/render/VideoPlayerComponent.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RawImage.h"

namespace Vexo::Kestrani {

class PlacementInstruction : public Behaviour {
public:
    Ref<VideoPlayerComponent> placementAnimation;
    Ref<CanvasGroup> container;
    std::function<void()> onPlayComplete;

    void Show(std::function<void()> onComplete);
    void Hide(std::function<void()> onComplete);
    void Reset();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    template <class V>
    void Fields(V& v) {
        v("placementAnimation", placementAnimation);
        v("container", container);
    }

private:
    Routine Play();
    void StopFades();
    Ref<RawImage> image_;
    Coroutine playing_;
    bool fading_ = false;
};

}  // namespace Vexo::Kestrani
