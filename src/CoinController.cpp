#include "CoinController.h"

#include <limits>

#include "Manager/MoneyManager.h"
#include "platform/core/Diagnostics.h"
#include "platform/scene/ParticleEffect.h"

using Kelvra::Manager::MoneyManager;

void CoinController::OnStart() {
    isCorrected = false;
}

void CoinController::OnFrame() {
    static const platform::Quat turn = platform::EulerToQuat(TURN_PER_FRAME);  // the same turn every frame
    // A collected coin stays collected and still: its frames have nothing more to do.
    if (isCorrected) {
        SleepFrames();
        return;
    }
    transform().Rotate(turn);
}

void CoinController::OnTriggerBegin(platform::Collider& other) {
    if (other.gameObject().CompareTag("ball")) Collect();
}

// Collecting a coin never vibrates.
void CoinController::Collect() {
    if (isCorrected) return;
    isCorrected = true;
    if (platform::GameObject* model = CoinObject.Get()) model->SetActive(false);
    if (MoneyManager::blockDestroyMoney < std::numeric_limits<std::int64_t>::max())
        ++MoneyManager::blockDestroyMoney;
    if (auto* effect = GetComponent<platform::ParticleEffect>()) effect->Play();
    platform::EventLog::Emit("coin_collected", [&] {
        return platform::Json{{"name", gameObject().Name()}, {"earnings", MoneyManager::blockDestroyMoney}};
    });
}
