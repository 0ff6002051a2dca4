#include "WebVibrator.h"

#include <emscripten.h>

#include <algorithm>

namespace {

EM_JS(int, web_has_vibrate, (), {
    return typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function' ? 1 : 0;
});

// The browser may refuse (no touch yet on the page); a refused vibration is no fault of the game.
EM_JS(void, web_vibrate, (double milliseconds), {
    try {
        navigator.vibrate(milliseconds);
    } catch (error) {
    }
});

}  // namespace

WebVibrator::WebVibrator() : supported_(web_has_vibrate() != 0) {}

void WebVibrator::Play(std::int64_t milliseconds) {
    if (!supported_ || milliseconds <= 0) return;
    // As SDL's rumble does: no single request longer than a minute.
    web_vibrate(static_cast<double>(std::min<std::int64_t>(milliseconds, 60'000)));
}
