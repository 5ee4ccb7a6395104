/*
 * Ties the sound component classes to the string names under which the type registry knows them.
 */
#include "src/audio/VexoAudioTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "src/audio/ButtonSFX.h"
#include "src/audio/CrossFadeAudioSource.h"
#include "src/audio/FadingAudioSource.h"
#include "src/audio/KestoAudioManager.h"
#include "src/audio/SceneAudioController.h"
#include "src/audio/ToggleSFX.h"

void RegisterVexoAudioTypes() {
    auto& r = TypeRegistry::Instance();
    // The strings are independent of the C++ names, so renaming or moving a class doesn't require
    // changing its string, and data that uses the string keeps matching.
    r.RegisterComponent<Vexo::Audio::KestoAudioManager>("KestoAudioManager");
    r.RegisterComponent<Vexo::Audio::FadingAudioSource>("FadingAudioSource");
    r.RegisterComponent<Vexo::Audio::CrossFadeAudioSource>("CrossFadeAudioSource");
    r.RegisterComponent<Vexo::Kestrani::Controllers::SceneAudioController>("SceneAudioController");
    r.RegisterComponent<Vexo::Kestrani::ButtonSFX>("ButtonSFX");
    r.RegisterComponent<Vexo::Kestrani::ToggleSFX>("ToggleSFX");
}
