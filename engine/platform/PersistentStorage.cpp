#include "engine/platform/PersistentStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

void persistDataDir() {
#ifdef __EMSCRIPTEN__
    // The page mounted the data folder on IndexedDB (web/shell.html); false = memory to storage.
    EM_ASM(FS.syncfs(
        false, function(err) {
            if (err) console.error('quiver: cannot keep the progress in the browser: ' + err);
        }););
#endif
}

}  // namespace engine
