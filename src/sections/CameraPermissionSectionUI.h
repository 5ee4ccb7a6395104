/*
 * Joins the connecting screen to its controller: the Show calls come in, and TurnOnCamera goes out
 * when the button is pressed, so the view needs no reference to the controller.
 */
#pragma once
// The connecting screen: a status line and a glitch effect.
#include <string>

#include "platform/anim/Animator.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/ui/Text.h"

namespace Vexo::Kestrani {

class CameraPermissionSectionUI : public Behaviour {
public:
    Event<> TurnOnCamera;
    Ref<Text> messageText;
    Ref<Animator> glitch;

    void SetMessage(const std::string& key);
    void ShowIntroScreen();
    void ShowPermissionScreen();
    void ShowOutroScreen();
    void TurnOnCameraPressed();
    void StartGlitch();

    template <class V>
    void Fields(V& v) {
        v("messageText", messageText);
        v("glitch", glitch);
    }

private:
    // Number of the newest text lookup; the first one is 1.
    int request_ = 0;
};

}  // namespace Vexo::Kestrani
