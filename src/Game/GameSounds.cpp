#include "GameSounds.h"

#include "EncryptedPrefs.h"
#include "Util/Constants.h"
#include "platform/device/Device.h"

using platform::Json;
using KEY = Kelvra::Util::Constants::KEY;

std::vector<platform::SoundCue> GameSoundCues() {
    return {
        {"run_started", nullptr, "Audio/tap"},
        {"disk_collected", nullptr, "Audio/disk_collect"},
        // Gates are what knock a carried disk off; it breaks up when it goes, two seconds later.
        {"disk_broken", nullptr, "Audio/gate"},
        {"disk_destroyed", nullptr, "Audio/disk_break"},
        // A carried disk turns solid as it lands on a rail.
        {"disk_solid", nullptr, "Audio/rail_grind"},
        {"block_hit", nullptr, "Audio/block_hit"},
        {"block_destroyed", nullptr, "Audio/block_destroyed"},
        {"coin_collected", nullptr, "Audio/coin"},
        {"flag", {{"name", "IS_GOALED"}, {"value", true}}, "Audio/goal"},
        {"run_ended", {{"won", true}}, "Audio/win"},
        {"run_ended", {{"won", false}}, "Audio/loss"},
        {"button_acted", nullptr, "Audio/button"},
        {"upgrade", nullptr, "Audio/upgrade"},
    };
}

void StartGameSounds() {
    platform::Speaker& speaker = platform::Device::Speaker();
    speaker.SetEffectsOn(EncryptedPrefs::LoadBool(KEY::IS_SOUND, true));
    speaker.SetMusicOn(EncryptedPrefs::LoadBool(KEY::IS_MUSIC, true));
    speaker.SetMusic(kGameMusic);
    platform::StartSoundCues(GameSoundCues());
}

void StopGameSounds() {
    platform::StopSoundCues();
    if (platform::Device::IsInstalled()) platform::Device::Speaker().SetMusic("");
}
