/*
 * Upper-cases UTF-8 through ICU under the default locale, so the text's length may change.
 */
#include "src/menu/TextCase.h"

#include <unicode/unistr.h>

namespace Vexo::Kestrani {

std::string ToUpperText(const std::string& utf8) {
    std::string out;
    icu::UnicodeString::fromUTF8(utf8).toUpper().toUTF8String(out);
    return out;
}

}  // namespace Vexo::Kestrani
