/*
 * Reads the player's progress from the running game or from the store, and decides whether one
 * state can follow another. Both readers fill the same Record, so live and stored states can be
 * compared directly. The judgement rests on Worth, which adds the price of the levels to the
 * money: a purchase leaves it unchanged, so a change in it points to a payment, a grant or an
 * error.
 */
#include "soak/Record.h"

#include <charconv>
#include <vector>

#include "EncryptedPrefs.h"
#include "Manager/PlayerDataManager.h"
#include "Model/Player.h"
#include "Util/Constants.h"
#include "Util/Datas.h"
#include "fmt/format.h"

namespace {

using Kelvra::Util::Constants::KEY;
using Kelvra::Util::Parameter::Datas;

constexpr std::int32_t kTopLevel = 999;

// Gives the cost of climbing from level 1 to the given level: for level 3, the costs of levels 1
// and 2. The sums are built on the first call and kept for the process, so the game's tables have
// to be reachable by then. A level below 1 costs nothing, and one above 1000 is priced as 1000.
std::int64_t LevelsCost(std::int32_t level) {
    static const std::vector<std::int64_t> prefix = [] {
        std::vector<std::int64_t> sums(kTopLevel + 2, 0);
        for (std::int32_t l = 1; l <= kTopLevel; ++l) sums[l + 1] = sums[l] + Datas::GetCost(l);
        return sums;
    }();
    if (level < 1) return 0;
    return prefix[static_cast<std::size_t>(std::min(level, kTopLevel + 1))];
}

}  // namespace

std::string Record::Describe() const {
    return fmt::format("money {} power {} hp {} earning {} play {} level {}", money, power, hp, earning,
                       playCount, levelCount);
}

Record LiveRecord() {
    Record r;
    auto* manager = Kelvra::Manager::PlayerDataManager::Instance();
    if (!manager) return r;
    const Kelvra::Model::Player& p = manager->Player();
    r.money = p.Money();
    r.power = p.LevelPower();
    r.hp = p.LevelHp();
    r.earning = p.LevelEarning();
    r.playCount = p.PlayCount();
    r.levelCount = p.LevelCount();
    return r;
}

Record StoredRecord() {
    Record r;
    const std::string money = EncryptedPrefs::LoadString(KEY::CURRENT_MONEY, "0");
    // Text that does not start with a number, or holds one too large, leaves the money at 0.
    std::from_chars(money.data(), money.data() + money.size(), r.money);
    r.power = EncryptedPrefs::LoadInt(KEY::POWER_LEVEL, 1);
    r.hp = EncryptedPrefs::LoadInt(KEY::HP_LEVEL, 1);
    r.earning = EncryptedPrefs::LoadInt(KEY::EARNING_LEVEL, 1);
    r.playCount = EncryptedPrefs::LoadInt(KEY::PLAY_COUNT, 1);
    r.levelCount = EncryptedPrefs::LoadInt(KEY::LEVEL_COUNT, 1);
    return r;
}

std::int64_t Worth(const Record& r) {
    return r.money + LevelsCost(r.power) + LevelsCost(r.hp) + LevelsCost(r.earning);
}

std::string WhyUnsound(const Record& r) {
    if (r.money < 0) return "negative money";
    for (std::int32_t level : {r.power, r.hp, r.earning})
        if (level < 1 || level > kTopLevel) return fmt::format("a level of {}", level);
    if (r.playCount < 1 || r.levelCount < 1) return "a counter below 1";
    return {};
}

std::string WhyNotOneActionApart(const Record& before, const Collectable& offer, const Record& after) {
    if (after == before) return {};
    const int levelsRaised =
        (after.power - before.power) + (after.hp - before.hp) + (after.earning - before.earning);
    // The sum alone would miss one level going up while another goes down, which adds up to 0.
    const bool levelsKept =
        after.power >= before.power && after.hp >= before.hp && after.earning >= before.earning;
    const std::int64_t gained = Worth(after) - Worth(before);
    const bool runEnd = after.playCount == before.playCount + 1 &&
                        (after.levelCount == before.levelCount || after.levelCount == before.levelCount + 1);
    const bool countersKept = after.playCount == before.playCount && after.levelCount == before.levelCount;
    if (!levelsKept || levelsRaised > 1) return "levels fell or rose by more than one upgrade";
    if (levelsRaised == 1) {
        if (!countersKept) return "an upgrade and a run's end in one save";
        // Bought (the money paid for it) or granted by a video (the money untouched).
        if (gained != 0 && after.money != before.money)
            return fmt::format("an upgrade whose money and level do not match (worth moved by {})", gained);
        return {};
    }
    if (runEnd) return gained == 0 ? std::string() : "a run's end that moved money";
    if (!countersKept) return "counters that moved otherwise than by a run's end";
    // Levels and counters are unchanged here, so the gain is all money and must match one slot
    // exactly: with 40 and 120 on offer, 120 passes and 160 does not.
    for (std::int64_t paid : offer.amounts)
        if (gained == paid && paid > 0) return {};
    std::string offered;
    for (std::int64_t paid : offer.amounts)
        if (paid > 0) offered += " " + std::to_string(paid);
    return fmt::format("money moved by {} with [{} ] on offer", gained, offered);
}
