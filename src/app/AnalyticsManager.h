#pragma once
#include <string>

namespace Vexo {

enum class AnalyticsEvent { Begin = 0, End = 1 };

// The analytics sink. It records, sends and stores nothing.
class AnalyticsManager {
public:
    static void Track(AnalyticsEvent event, const std::string& value);
    static void Track(const std::string& event, const std::string& value);
    static void Track(AnalyticsEvent event, float value);
    static void Track(const std::string& event, float value);
};

}  // namespace Vexo
