/*
 * Plays sound effects for event log notices by looking them up in a table of cues, which the
 * listener set by StartSoundCues owns and passes to EffectsFor on each notice.
 */
#include "platform/device/SoundCues.h"

#include "platform/core/Diagnostics.h"
#include "platform/device/Device.h"

namespace platform {

// The returned views point into cues, which must outlive them.
std::vector<std::string_view> EffectsFor(const std::vector<SoundCue>& cues, std::string_view event,
                                         const Json& fields) {
    std::vector<std::string_view> effects;
    for (const SoundCue& cue : cues) {
        if (cue.event != event) continue;
        bool matches = true;
        if (cue.when.is_object()) {
            // A cue with when {"a": 1} matches fields {"a": 1, "b": 2} but not {"b": 2}, where the
            // key is absent.
            for (auto it = cue.when.begin(); it != cue.when.end() && matches; ++it) {
                auto found = fields.find(it.key());
                matches = found != fields.end() && *found == it.value();
            }
        }
        if (matches) effects.push_back(cue.effect);
    }
    return effects;
}

void StartSoundCues(std::vector<SoundCue> cues) {
    if (!Device::IsInstalled() || !Device::Speaker().Audible()) {
        EventLog::SetListener(nullptr);
        return;
    }
    EventLog::SetListener([cues = std::move(cues)](std::string_view event, const Json& fields) {
        if (!Device::IsInstalled()) return;
        for (std::string_view effect : EffectsFor(cues, event, fields)) Device::Speaker().PlayEffect(effect);
    });
}

void StopSoundCues() {
    EventLog::SetListener(nullptr);
}

}  // namespace platform
