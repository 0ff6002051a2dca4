#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "AppUtil.h"
#include "Manager/AdManager.h"
#include "Manager/MoneyManager.h"
#include "platform/core/Diagnostics.h"
#include "platform/device/Device.h"

namespace runtest {

// The process-wide state a game owns: the device services, the event log's ends, the run flags, the
// money counters and the advert start-up values. Made, it sets what is there aside and puts the values
// of a fresh process in their place; gone, it gives the old ones back. A world built while another
// runs sets the other's aside this way, and a test leaves the process as it found it.
class ProcessState {
public:
    ProcessState()
        : device_(platform::SuspendDevice()),
          sink_(platform::EventLog::Sink()),
          frameSource_(platform::EventLog::FrameSource()),
          flags_{AppUtil::IS_PLAYING, AppUtil::IS_GOALED, AppUtil::IS_GAMEOVER, AppUtil::IS_PLAYER_WON},
          blockDestroyMoney_(Kelvra::Manager::MoneyManager::blockDestroyMoney),
          offlineRewardMoney_(Kelvra::Manager::MoneyManager::offlineRewardMoney),
          advertUnit_(Kelvra::Manager::AdManager::rewardedAdUnitId_iOS),
          advertSdk_(Kelvra::Manager::AdManager::isInitializeSdk),
          rewardedAdverts_(Kelvra::Manager::AdManager::isInitializeRewardedAds) {
        AppUtil::ResetFlags();
        Kelvra::Manager::MoneyManager::ResetCounters();
        Kelvra::Manager::AdManager::ResetForTests();
    }
    ~ProcessState() {
        platform::EventLog::SetSink(nullptr);  // putting the flags back is no event of either world
        AppUtil::IS_PLAYING = flags_[0];
        AppUtil::IS_GOALED = flags_[1];
        AppUtil::IS_GAMEOVER = flags_[2];
        AppUtil::IS_PLAYER_WON = flags_[3];
        Kelvra::Manager::MoneyManager::blockDestroyMoney = blockDestroyMoney_;
        Kelvra::Manager::MoneyManager::offlineRewardMoney = offlineRewardMoney_;
        Kelvra::Manager::AdManager::rewardedAdUnitId_iOS = advertUnit_;
        Kelvra::Manager::AdManager::isInitializeSdk = advertSdk_;
        Kelvra::Manager::AdManager::isInitializeRewardedAds = rewardedAdverts_;
        platform::ResumeDevice(std::move(device_));
        platform::EventLog::SetSink(sink_);
        platform::EventLog::SetFrameSource(frameSource_);
    }
    ProcessState(const ProcessState&) = delete;
    ProcessState& operator=(const ProcessState&) = delete;

private:
    platform::SuspendedDevice device_;
    std::function<void(const std::string&)> sink_;
    std::function<std::uint64_t()> frameSource_;
    bool flags_[4];
    std::int64_t blockDestroyMoney_;
    std::int64_t offlineRewardMoney_;
    std::string advertUnit_;
    bool advertSdk_;
    bool rewardedAdverts_;
};

}  // namespace runtest
