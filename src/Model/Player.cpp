/*
 * Keeps the player's progress in three places at once: plain fields for reading, observables for
 * subscribers, and the encrypted preference store. Creation fills the fields from the store and
 * then pays any earnings left from the last session, while later changes go through the setters.
 * Integer setters share one helper; money has its own path because it is stored as text. Loading
 * saves an entry back only when it was readable, so a damaged one is left in place.
 */
#include "Model/Player.h"

#include <charconv>
#include <limits>
#include <optional>

#include "EncryptedPrefs.h"
#include "Manager/MoneyManager.h"
#include "Util/Constants.h"
#include "platform/core/Log.h"

namespace Kelvra::Model {
namespace {

using Util::Constants::KEY;

// The field changes before subscribers are notified, so a subscriber that calls the getter already
// sees the new value. The save comes last, after the subscribers have run. A null observable skips
// the notification.
void Assign(std::int32_t& field, platform::ReactiveProperty<std::int32_t>* observable, std::string_view key,
            std::int32_t value) {
    field = value;
    if (observable) observable->SetValue(value);
    EncryptedPrefs::SaveInt(key, value);
}

// Accepts optional surrounding white space, one optional sign and decimal digits, and gives
// nullopt for anything else. " +42 " gives 42, while "", "-", "+-5" and "12.5" are refused.
std::optional<std::int64_t> ParseMoney(std::string_view text) {
    constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
    std::size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
    bool negative = text[0] == '-';
    if (text[0] == '+' || text[0] == '-') text.remove_prefix(1);
    if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
    // The magnitude is parsed unsigned because the lowest int64 has a magnitude one larger than
    // the highest. "-9223372036854775808" passes the range check below, but the same digits
    // without the sign do not.
    std::uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // Digits followed by other text stop the parse early, so the end must be reached too: "12abc"
    // is refused, not read as 12.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (magnitude > kMax + (negative ? 1 : 0)) return std::nullopt;
    return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

}  // namespace

void Player::OnCreate() {
    // Loading must come first: it replaces the money field, so a payment made before it would be
    // lost from the balance.
    Load();
    // Earnings left on the result dialog by the last session reach the money before anything shows it.
    Manager::MoneyManager::PayUnpaidEarnings(*this);
}

void Player::SetLevelBall(std::int32_t value) {
    Assign(levelBall, &observableLevelBall, KEY::BALL_LEVEL, value);
}
void Player::SetLevelPower(std::int32_t value) {
    Assign(levelPower, &observableLevelPower, KEY::POWER_LEVEL, value);
}
void Player::SetLevelHp(std::int32_t value) {
    Assign(levelHp, &observableLevelHp, KEY::HP_LEVEL, value);
}
void Player::SetLevelSpeed(std::int32_t value) {
    Assign(levelSpeed, &observableLevelSpeed, KEY::SPEED_LEVEL, value);
}
void Player::SetLevelEarning(std::int32_t value) {
    Assign(levelEarning, &observableLevelEarning, KEY::EARNING_LEVEL, value);
}
// The play, level and disk counts have no observable, so code that shows them must read them again
// after a change.
void Player::SetPlayCount(std::int32_t value) {
    Assign(playCount, nullptr, KEY::PLAY_COUNT, value);
}
void Player::SetLevelCount(std::int32_t value) {
    Assign(levelCount, nullptr, KEY::LEVEL_COUNT, value);
}
void Player::SetCurrentOwnDiskCount(std::int32_t value) {
    Assign(currentOwnDiskCount, nullptr, KEY::CURRENT_OWN_DISK_COUNT, value);
}
void Player::SetCurrentLeftOwnDiskCount(std::int32_t value) {
    Assign(currentLeftOwnDiskCount, nullptr, KEY::CURRENT_LEFT_OWN_DISK_COUNT, value);
}
void Player::SetCurrentRightOwnDiskCount(std::int32_t value) {
    Assign(currentRightOwnDiskCount, nullptr, KEY::CURRENT_RIGHT_OWN_DISK_COUNT, value);
}

// Same order as Assign, but the 64-bit amount is saved as decimal text, the form ParseMoney reads
// back.
void Player::SetMoney(std::int64_t value) {
    money = value;
    observableMoney.SetValue(value);
    EncryptedPrefs::SaveString(KEY::CURRENT_MONEY, std::to_string(value));
}

void Player::Load() {
    LoadMoney();
    LoadLevel(KEY::PLAY_COUNT, playCount, nullptr);
    LoadLevel(KEY::LEVEL_COUNT, levelCount, nullptr);
    LoadLevel(KEY::BALL_LEVEL, levelBall, &observableLevelBall);
    LoadLevel(KEY::POWER_LEVEL, levelPower, &observableLevelPower);
    LoadLevel(KEY::HP_LEVEL, levelHp, &observableLevelHp);
    LoadLevel(KEY::SPEED_LEVEL, levelSpeed, &observableLevelSpeed);
    LoadLevel(KEY::EARNING_LEVEL, levelEarning, &observableLevelEarning);
}

void Player::LoadLevel(std::string_view key, std::int32_t& field,
                       platform::ReactiveProperty<std::int32_t>* observable) {
    // A level falls back to 1, the same value the fields start with.
    std::int32_t value = EncryptedPrefs::LoadInt(key, 1);
    if (EncryptedPrefs::IsEntryReadable(key)) {
        Assign(field, observable, key, value);
        return;
    }
    field = value;
    if (observable) observable->SetValue(value);
}

void Player::LoadMoney() {
    std::string text = EncryptedPrefs::LoadString(KEY::CURRENT_MONEY, "0");
    std::optional<std::int64_t> value = ParseMoney(text);
    // Both checks must pass, since SetMoney writes to the store and would replace the entry.
    if (value && EncryptedPrefs::IsEntryReadable(KEY::CURRENT_MONEY)) {
        SetMoney(*value);
        return;
    }
    // The stored entry stays as it is until money is next assigned, so nothing is lost by reading it.
    if (!value)
        platform::Log::Error("stored money is not a whole number; using 0 until money is next assigned");
    // Text that parsed is still used when the entry counts as unreadable; only text that failed to
    // parse becomes 0. Neither case saves.
    money = value.value_or(0);
    observableMoney.SetValue(money);
}

// Uses the fields, not the store, so the disk counts show 0 until they are set in this session.
platform::Json Player::ToJson() const {
    return platform::Json{
        {"LevelBall", levelBall},
        {"LevelPower", levelPower},
        {"LevelHp", levelHp},
        {"LevelSpeed", levelSpeed},
        {"LevelEarning", levelEarning},
        {"Money", money},
        {"PlayCount", playCount},
        {"LevelCount", levelCount},
        {"CurrentOwnDiskCount", currentOwnDiskCount},
        {"CurrentLeftOwnDiskCount", currentLeftOwnDiskCount},
        {"CurrentRightOwnDiskCount", currentRightOwnDiskCount},
    };
}

}  // namespace Kelvra::Model
