#pragma once

// Error text for an answer whose status is an error: the status line as the server sent it,
// e.g. "HTTP/1.1 404 Not Found", with the standard reason filled in when the server left it out.

#include <string>
#include <string_view>

namespace detail {

bool IsErrorStatus(long code);
std::string StatusErrorText(std::string_view statusLine, long code);
// Empty for codes without a standard reason.
std::string_view StandardReason(long code);

}  // namespace detail
