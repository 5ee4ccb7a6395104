#pragma once
// The brand intro: the publisher's video and brand panel fade in and out, then the studio
// partner's panel does the same; about 6.2 s after the video is ready the flow is complete.
#include <functional>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/render/VideoPlayerComponent.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RawImage.h"

namespace Vexo::UI {

class LoadingSectionUI : public Behaviour {
public:
    // The completion callback given to StartFlow.
    std::function<void()> SplashComplete;
    // Raised when the studio partner's brand starts to fade in.
    Event<> TorvaneAppeared;
    Ref<CanvasGroup> pellixBrand;
    Ref<CanvasGroup> torvaneBrand;
    Ref<VideoPlayerComponent> pellixVideo;
    // Where the video's picture is shown; may be none.
    Ref<RawImage> pellixVideoImage;

    // Shows the view after 0.1 s (real time) and runs the intro; onComplete when it ends.
    void StartFlow(std::function<void()> onComplete);

    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("pellixBrand", pellixBrand);
        v("torvaneBrand", torvaneBrand);
        v("pellixVideo", pellixVideo);
        v("pellixVideoImage", pellixVideoImage);
    }

private:
    Routine Intro();
    bool VideoPrepared() const;
};

}  // namespace Vexo::UI
