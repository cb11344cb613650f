#include "engine/platform/StopSignals.h"

#include <signal.h>

#include <initializer_list>

namespace engine {

namespace {

volatile sig_atomic_t g_received = 0;

extern "C" void recordStopSignal(int signal) {
    if (g_received == 0) g_received = signal;
}

}  // namespace

void StopSignals::install() {
    [[maybe_unused]] static const bool installed = [] {
        struct sigaction action {};
        action.sa_handler = recordStopSignal;
        sigemptyset(&action.sa_mask);
        // Blocking calls resume, so a signal never cuts a save's write short.
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
        return true;
    }();
}

int StopSignals::received() { return g_received; }

}  // namespace engine
