#pragma once
// Binds a scene's fog configuration to the post-processing stack's fog and tracks the fog's
// origin (this object) on screen every frame. Main thread only.
#include <memory>

#include "platform/engine/Behaviour.h"
#include "src/render/HeightFog.h"

class Camera;

class HeightFogController : public Behaviour {
public:
    bool HeightFogEnabled = true;
    Ref<::HeightFogConfig> HeightFogConfig;
    Ref<Camera> mainCamera;
    std::shared_ptr<HeightFog> heightFogEffect;

    // With `init` the configuration is bound at once.
    void SetHeightFogConfig(::HeightFogConfig* config, bool init);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("HeightFogEnabled", HeightFogEnabled);
        v("HeightFogConfig", HeightFogConfig);
    }

private:
    void Bind();
};
