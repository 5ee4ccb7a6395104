#pragma once
// The addresses of the privacy-policy and terms pages, set on one object in the main scene,
// and opening them in the system browser.
#include <string>

#include "src/app/Singleton.h"

namespace Vexo::Data {

class WebPages : public Util::Singleton<WebPages> {
public:
    std::string privacyPolicyUrl;
    std::string termsAndConditionsUrl;

    // False (logged) when the address is missing or not a web page.
    bool OpenPrivacyPolicy() const;
    bool OpenTermsAndConditions() const;

    template <class V>
    void Fields(V& v) {
        v("privacyPolicyUrl", privacyPolicyUrl);
        v("termsAndConditionsUrl", termsAndConditionsUrl);
    }

private:
    static bool Open(const std::string& what, const std::string& url);
};

}  // namespace Vexo::Data
