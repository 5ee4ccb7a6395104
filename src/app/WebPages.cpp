/*
 * Opens the configured policy and terms pages through one shared helper, which logs and returns
 * false for an empty address and otherwise passes on the system's answer.
 */
#include "src/app/WebPages.h"

#include "platform/os/OS.h"

namespace Vexo::Data {

bool WebPages::OpenPrivacyPolicy() const {
    return Open("privacy policy", privacyPolicyUrl);
}

bool WebPages::OpenTermsAndConditions() const {
    return Open("terms", termsAndConditionsUrl);
}

bool WebPages::Open(const std::string& what, const std::string& url) {
    if (url.empty()) {
        Debug::LogError("No address is set for the " + what + " page.");
        return false;
    }
    return OS::OpenURL(url);
}

}  // namespace Vexo::Data
