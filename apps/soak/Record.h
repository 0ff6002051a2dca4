#pragma once

#include <array>
#include <cstdint>
#include <string>

// The player's progress as the store holds it, and the rules that tie one state to the next.
struct Record {
    std::int64_t money = 0;
    std::int32_t power = 1;
    std::int32_t hp = 1;
    std::int32_t earning = 1;
    std::int32_t playCount = 1;
    std::int32_t levelCount = 1;

    bool operator==(const Record&) const = default;
    std::string Describe() const;
};

// What could be collected as the record was taken: what the collect buttons on screen pay (each fixes
// its amount when its dialog opens; a video button's is already multiplied).
struct Collectable {
    static constexpr std::size_t kMostButtons = 4;
    std::array<std::int64_t, kMostButtons> amounts{};
};

// The record of the live game (the player record of the running scene).
Record LiveRecord();
// The record as the installed device's store holds it, read by the loading rules.
Record StoredRecord();

// Money plus everything the levels above 1 cost: upgrades leave it as it is, collects raise it by
// what they pay, and nothing else changes it.
std::int64_t Worth(const Record& record);

// Why `after` cannot follow `before` by at most one whole action (an upgrade, a run's end, a collect
// of what was on offer, once or multiplied by a video); empty when it can.
std::string WhyNotOneActionApart(const Record& before, const Collectable& offer, const Record& after);

// Why the record breaks a rule of its own (negative money, levels out of [1, 999], counters below 1).
std::string WhyUnsound(const Record& record);
