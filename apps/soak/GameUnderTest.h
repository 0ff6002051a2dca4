#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "diskrider/GameApp.h"
#include "soak/Autoplay.h"
#include "soak/Record.h"

// One game on a data folder with the autoplayer at its controls, stepped frame by frame; each step
// says what the frame did to the record.
class GameUnderTest {
public:
    GameUnderTest(const std::filesystem::path& dataDir, std::uint64_t seed);
    ~GameUnderTest();

    struct Step {
        Record before, after;
        Collectable offer;  // what was on offer before the frame (see Offer)
        std::uint8_t activity = 0;
        std::string fault;  // a refused command, a frame that was not one whole action, an unsound record
    };
    Step Frame();
    // What the collect buttons seen since the last collect or scene load pay: a video button that is
    // hidden while its advert shows still pays when the advert ends.
    const Collectable& Offer() const { return offer_; }

    GameApp& app() { return *app_; }
    Autoplay& player() { return *play_; }
    bool Started() const { return started_; }
    const std::string& StartError() const { return startError_; }

private:
    std::unique_ptr<GameApp> app_;
    std::unique_ptr<Autoplay> play_;
    bool started_ = false;
    std::string startError_;
    bool sceneLoaded_ = false;
    Collectable offer_;
    void NoteOffer();
};

// The current offer of the money manager.
Collectable CurrentOffer();
// Seeds a fresh data folder with some money, so that the first runs can buy upgrades.
void SeedDataFolder(const std::filesystem::path& dataDir, std::int64_t money);
