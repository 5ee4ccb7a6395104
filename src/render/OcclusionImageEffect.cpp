/*
 * Keeps a default configuration beside the current one, so a scene's settings can be dropped again
 * by passing null.
 */
#include "src/render/OcclusionImageEffect.h"

#include "platform/engine/GameObject.h"

void OcclusionImageEffect::Awake() {
    _defaultConfig = config ? config.get() : gameObject()->AddComponent<OcclusionImageConfig>();
    _currentConfig = _defaultConfig;
}

void OcclusionImageEffect::SetOcclusionConfig(OcclusionImageConfig* value) {
    _currentConfig = value ? Ref<OcclusionImageConfig>(value) : _defaultConfig;
}
