#include "engine/platform/Haptics.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {

#ifdef __EMSCRIPTEN__
// Browsers without a vibrator either lack the call or answer false; neither is a fault.
EM_JS(void, pageVibrate, (int milliseconds), {
    if (navigator.vibrate) navigator.vibrate(milliseconds);
});
#else
void pageVibrate(int) {}
#endif

}  // namespace

void Haptics::pulse(int milliseconds) {
    if (!enabled_ || milliseconds <= 0) return;
    ++pulseCount_;
    pageVibrate(milliseconds);
}

}  // namespace engine
