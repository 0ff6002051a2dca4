/*
 * Works out what the player earned while away and keeps a run's earnings from being lost during a
 * pause. A pause stores the UTC time and, if the result dialog is current, the unpaid amount.
 * Start and return both lead to Resume, which turns the stored time into whole minutes, the
 * minutes into a reward and, if the top dialog is current, opens the resume dialog. The stored
 * values are in EncryptedPrefs, while the two money counters live only in memory.
 */
#include "Manager/MoneyManager.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "Dialogs/DialogId.h"
#include "EncryptedPrefs.h"
#include "Manager/DialogManager.h"
#include "Manager/PlayerDataManager.h"
#include "Manager/TutorialManager.h"
#include "Model/Player.h"
#include "Util/DateTimeText.h"
#include "Util/Constants.h"
#include "Util/Datas.h"
#include "platform/core/Application.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"

namespace Kelvra::Manager {
namespace {

using Dialogs::DialogId;
using Util::DateTimeText;

std::chrono::sys_seconds UtcNow() {
    return std::chrono::floor<std::chrono::seconds>(platform::Device::Clock().UtcNow());
}

}  // namespace

void MoneyManager::OnStart() {
    StartSequence("Start", WaitForSplashThenResume());
}

platform::Sequence MoneyManager::WaitForSplashThenResume() {
    while (!platform::Application::IsSplashFinished()) co_await platform::NextFrame();
    Resume();
}

void MoneyManager::OnPause(bool paused) {
    if (paused) {
        const EncryptedPrefs::Transaction transaction;
        SetPauseTime();
        KeepUnpaidEarnings();
    } else {
        // After a return in the same process blockDestroyMoney still holds the amount, so the
        // stored copy is dropped; keeping it would allow the same earnings to be paid twice.
        ForgetUnpaidEarnings();
        Resume();
    }
}

void MoneyManager::KeepUnpaidEarnings() {
    if (blockDestroyMoney <= 0) return;
    DialogManager* dialogs = DialogManager::Instance();
    // Earnings are stored only while the result dialog is current; in any other state the pause
    // saves just the time.
    if (!dialogs || !dialogs->isCurrentDialogId(DialogId::ResultDialog)) return;
    EncryptedPrefs::SaveString(Util::Constants::KEY::UNPAID_EARNINGS, std::to_string(blockDestroyMoney));
}

void MoneyManager::ForgetUnpaidEarnings() {
    if (EncryptedPrefs::HasKey(Util::Constants::KEY::UNPAID_EARNINGS))
        EncryptedPrefs::DeleteKey(Util::Constants::KEY::UNPAID_EARNINGS);
}

std::int64_t MoneyManager::PayUnpaidEarnings(Model::Player& player) {
    using Util::Constants::KEY;
    if (!EncryptedPrefs::HasKey(KEY::UNPAID_EARNINGS)) return 0;
    const std::string text = EncryptedPrefs::LoadString(KEY::UNPAID_EARNINGS, "");
    std::int64_t amount = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, amount);
    // The whole text must be a non-negative number: "12a" stops before the end and is refused, and
    // so is a number too large for 64 bits. A refused value changes neither the money nor the
    // stored entry.
    if (error != std::errc() || stop != end || amount < 0) {
        platform::Log::Error("the stored unpaid earnings '{}' are not an amount; they are left as they are", text);
        return 0;
    }
    // Spans both the credit and the removal of the stored amount, which belong together: a credit
    // without the removal could be paid again.
    const EncryptedPrefs::Transaction transaction;
    const std::int64_t money = player.Money();
    // Caps the credit so that the money cannot overflow: 5 below the maximum, an amount of 10 adds
    // only 5. Treating negative money as 0 keeps this subtraction itself from overflowing.
    const std::int64_t room = std::numeric_limits<std::int64_t>::max() - std::max<std::int64_t>(money, 0);
    player.SetMoney(money + std::min(amount, room));
    EncryptedPrefs::DeleteKey(KEY::UNPAID_EARNINGS);
    platform::EventLog::Emit("unpaid_earnings_paid", [&] { return platform::Json{{"amount", amount}}; });
    return amount;
}

void MoneyManager::SetPauseTime() {
    // An offer left from an earlier return ends here; the next Resume works out a new one.
    offlineRewardMoney = 0;
    const std::chrono::sys_seconds now = UtcNow();
    PauseTime = platform::Clock::ToLocal(now);
    // Stored as UTC in one fixed form, so neither the device's culture nor its zone changes what it means.
    EncryptedPrefs::SaveString(PAUSE_TIME, DateTimeText::InvariantUtc(now));
}

// Counts completed minutes only: 59 seconds give 0 and 150 give 2. Text that cannot be read as a
// time gives 0, with a warning unless it is empty.
std::int32_t MoneyManager::ElapsedMinutes(std::string_view stored, std::chrono::system_clock::time_point now) {
    const std::optional<DateTimeText::Reading> reading = DateTimeText::Parse(stored);
    if (!reading) {
        if (!stored.empty()) platform::Log::Warn("the stored pause time '{}' is not a date and time; 0 minutes", stored);
        return 0;
    }
    const std::chrono::sys_seconds paused = DateTimeText::ToUtc(*reading);
    const std::chrono::sys_seconds current = std::chrono::floor<std::chrono::seconds>(now);
    // In seconds of 64 bits: the widest apart two parsed readings can be still fits.
    const std::int64_t minutes = (current - paused).count() / 60;
    if (minutes < 0) return 0;  // the clock was set back: no money is ever taken away
    // The cap is applied in 64 bits before narrowing, so a very old pause time cannot wrap.
    return static_cast<std::int32_t>(std::min<std::int64_t>(minutes, MAX_OFFLINE_MINUTES));
}

std::int32_t MoneyManager::GetElapsedMinutes() {
    const std::string stored = EncryptedPrefs::LoadString(PAUSE_TIME, "");
    // PauseTime changes only when the stored text can be read; otherwise it keeps its previous
    // value.
    if (const auto reading = DateTimeText::Parse(stored)) PauseTime = platform::Clock::ToLocal(DateTimeText::ToUtc(*reading));
    return ElapsedMinutes(stored, platform::Device::Clock().UtcNow());
}

// The offer waits until at least one whole minute has passed, both first-time tutorial checks are
// over and the top dialog is the current one, so it does not open over another dialog.
bool MoneyManager::isVisibleResumeDialog(std::int32_t minutes) {
    if (minutes == 0) return false;
    if (TutorialManager::IsFirstPlay()) return false;
    if (TutorialManager::IsFirstLevelupPower()) return false;
    DialogManager* dialogs = DialogManager::Instance();
    if (!dialogs || dialogs->GetDialogCount() < 1) return false;
    return dialogs->isCurrentDialogId(DialogId::TopDialog);
}

void MoneyManager::Resume() {
    const std::int32_t minutes = GetElapsedMinutes();
    const bool visible = isVisibleResumeDialog(minutes);
    std::int64_t amount = 0;
    if (visible) {
        // Set before the dialog opens, so the amount is already in place when it is shown.
        offlineRewardMoney = GetOfflineReward(minutes);
        amount = offlineRewardMoney;
    }
    platform::EventLog::Emit("offline_check", [&] {
        return platform::Json{{"minutes", minutes}, {"visible", visible}, {"amount", amount}};
    });
    // A pause time that could not be offered stays stored; a later check counts from it.
    if (!visible || offlineRewardMoney == 0) return;
    if (DialogManager* dialogs = DialogManager::Instance()) dialogs->Show(DialogId::ResumeDialog);
    // Replaces the time just offered, so the next check cannot offer the same minutes again.
    EncryptedPrefs::SaveString(PAUSE_TIME, "");
}

std::int64_t MoneyManager::GetOfflineReward(std::int32_t minutes) {
    PlayerDataManager* data = PlayerDataManager::Instance();
    const Model::Player* player = data ? data->player.Get() : nullptr;
    if (!player) {
        platform::Log::Error("no player record; the offline reward is 0");
        return 0;
    }
    return RoundedReward(Util::Parameter::Datas::GetOfflineReward(player->LevelEarning()), minutes);
}

std::int64_t MoneyManager::RoundedReward(double ratePerMinute, std::int64_t minutes) {
    // The product is rounded once at the end, halves upward: 0.25 per minute for 90 minutes is
    // 22.5 and pays 23. A product below 0.5 rounds to 0, and Resume then opens no dialog.
    const double reward = ratePerMinute * static_cast<double>(minutes);
    // Written as a negated comparison because a NaN fails every comparison and so ends up here
    // too.
    if (!(reward > 0)) return 0;  // a negative or unreadable rate pays nothing
    // 2^63 as a double; anything at or above it saturates rather than overflowing.
    constexpr double kLimit = 9223372036854775808.0;
    if (reward >= kLimit) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(std::llround(reward));
}

// Clears only the amounts in memory; a stored pause time or unpaid amount stays.
void MoneyManager::ResetCounters() {
    blockDestroyMoney = 0;
    offlineRewardMoney = 0;
}

}  // namespace Kelvra::Manager
