/*
 * Forwards each static call to the one RequestRegistry, which holds the requests in flight and the
 * network thread.
 */
#include "platform/http/WebRequestSystem.h"

#include "platform/http/RequestRegistry.h"

void WebRequestSystem::Pump() {
    detail::RequestRegistry::Instance().Pump();
}

void WebRequestSystem::Shutdown() {
    detail::RequestRegistry::Instance().Shutdown();
}

std::size_t WebRequestSystem::ActiveCount() {
    return detail::RequestRegistry::Instance().ActiveCount();
}
