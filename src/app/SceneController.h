/*
 * Declares the contract for one scene step: a subclass names its type, and outside code follows it
 * through two events.
 */
#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "src/app/SceneType.h"

// Base of the scene-to-scene flow's steps.
class SceneController : public Behaviour {
public:
    // Set by the base Init, so an override that leaves the base out runs again on each StartScene.
    bool isInit = false;
    bool isSceneActive = false;
    Event<SceneType> OnSceneCompleted;
    Event<SceneType, SceneType> OnSceneSkipped;

    bool IsSceneActive() const { return isSceneActive; }

    virtual SceneType GetSceneType() const = 0;
    virtual void Init();
    virtual void StartScene();
    virtual void CompleteScene();
    virtual void SkipToScene(SceneType sceneToSkipTo);

private:
    Routine SkipAfterFrame(SceneType from, SceneType to);
};
