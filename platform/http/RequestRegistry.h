#pragma once

// The main thread's list of requests in flight, and the network thread behind them.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/http/NetworkThread.h"
#include "platform/http/RequestState.h"

namespace detail {

class RequestRegistry {
public:
    static RequestRegistry& Instance();

    RequestRegistry();
    ~RequestRegistry();
    RequestRegistry(const RequestRegistry&) = delete;
    RequestRegistry& operator=(const RequestRegistry&) = delete;

    void Send(const std::shared_ptr<RequestState>& state);
    void Abort(RequestState& state);
    void Pump();
    void Shutdown();
    std::size_t ActiveCount() const { return active_.size(); }

private:
    NetworkThread& Network();
    static void Refresh(RequestState& state);

    std::vector<std::shared_ptr<RequestState>> active_;
    std::unique_ptr<NetworkThread> network_;
};

}  // namespace detail
