/*
 * Each overload has an empty body, so a call returns with its arguments unused.
 */
#include "src/app/AnalyticsManager.h"

namespace Vexo {

void AnalyticsManager::Track(AnalyticsEvent, const std::string&) {}
void AnalyticsManager::Track(const std::string&, const std::string&) {}
void AnalyticsManager::Track(AnalyticsEvent, float) {}
void AnalyticsManager::Track(const std::string&, float) {}

}  // namespace Vexo
