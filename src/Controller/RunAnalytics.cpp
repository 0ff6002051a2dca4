/*
 * Both run events pass through one guard that logs a warning and drops the event when no device
 * services are installed, so a run needs no check of its own.
 */
#include "Controller/RunAnalytics.h"

#include "platform/core/Log.h"
#include "platform/device/Device.h"

namespace Kelvra::Controller {
namespace {

void Send(const char* name, const platform::Json& fields) {
    if (!platform::Device::IsInstalled()) {
        platform::Log::Warn("analytics event '{}' dropped: no device services are installed", name);
        return;
    }
    platform::Device::Analytics().Send(name, fields);
}

}  // namespace

void SendGameStarted() {
    Send("game_started", platform::Json::object());
}

void SendGameFinished(int score) {
    Send("game_finished", platform::Json{{"score", score}});
}

}  // namespace Kelvra::Controller
