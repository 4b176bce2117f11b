#pragma once
// A later copy's request to the running copy, where the running copy is a guard of this very test: the
// request runs on a thread of its own while this thread pumps messages, as the running copy's main loop
// does, so that the guard can take it.

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "platform/SingleInstance.h"
#include "platform/Window.h"
#include "support/Watchdog.h"

namespace Vorn::Platform {

// Whether the request was taken; the messages pumped meanwhile go to `pumped`.
inline bool HandOverWhilePumping(const std::string& folder, const std::string& name, std::vector<Message>& pumped)
{
    const Testing::Watchdog watchdog(std::chrono::seconds(10), "the hand-over to the running copy");
    auto handedOver = std::async(std::launch::async, [&] { return InstanceGuard::NotifyRunning(folder, name); });
    const auto pump = [&pumped] {
        Message message;
        while (PeekMessage(message))
            pumped.push_back(message);
    };
    while (handedOver.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        pump();
    pump();
    return handedOver.get();
}

} // namespace Vorn::Platform
