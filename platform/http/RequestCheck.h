#pragma once

// Problems a request shows before any network traffic: they end it at once.

#include <string>

#include "platform/http/Transfer.h"

namespace detail {

// Empty when the request may be sent.
std::string ProblemBeforeSending(const TransferOptions& options);

}  // namespace detail
