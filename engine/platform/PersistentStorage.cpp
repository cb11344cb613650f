#include "engine/platform/PersistentStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

void persistDataDir() {
#ifdef __EMSCRIPTEN__
    // The page mounted the data folder on IndexedDB and writes it back one copy at a time (web/shell.html).
    EM_ASM(if (Module.persistData) Module.persistData(););
#endif
}

}  // namespace engine
