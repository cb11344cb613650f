/*
 * Expands the registration macro for Probe, defining registerTypeProbe declared in Probe.h.
 */
#include "Probe.h"

namespace probe {
QUIVER_REGISTER_COMPONENT(Probe)
}
