#include "src/ui/DestroyAfterDate.h"

#include "platform/tween/Tween.h"
#include "src/storage/LocalStorageManager.h"
#include "src/ui/LocalClock.h"

namespace Vexo::Util {
namespace {
void DestroyIfPast(GameObject* go, bool active, const PrettyDate& cutoff) {
    if (active && cutoff.Date() <= LocalClock::Now()) Destroy(go);
}
}  // namespace

void DestroyAfterDate::Awake() {
    DestroyIfPast(gameObject(), active, cutoffDate);
}

void DestroyAfterStayTunedDate::Awake() {
    DestroyIfPast(gameObject(), active,
                  Storage::LocalStorageManager::Instance()->ExperienceData().stayTunedCutoffDate);
}

void DestroyAfterDelay::Start() {
    // A delayed call rather than a routine: hiding the object must not cancel it.
    Ref<GameObject> target(gameObject());
    Tween::DelayedCall(
        delay,
        [target] {
            if (target) Destroy(target.get());
        },
        false);
}

}  // namespace Vexo::Util
