/*
 * Builds a locale from its code and display name, with an id from a process-wide counter that
 * starts at 1.
 */
#include "platform/l10n/Locale.h"

#include <atomic>
#include <utility>

namespace {

int NextInstanceId() {
    static std::atomic<int> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

Locale::Locale(LocaleIdentifier identifier, std::string localeName)
    : identifier_(std::move(identifier)),
      localeName_(std::move(localeName)),
      instanceId_(NextInstanceId()) {}
