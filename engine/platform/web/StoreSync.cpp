#include "engine/store/StoreSync.h"

#include <emscripten.h>

namespace engine {

// The page mounts the data directory on IDBFS (web/pre.js). A copy to IndexedDB starts on the
// next turn of the browser's event loop, after the commit has reached the file; commits during a
// running copy ask for one more when it ends, so the last commit is always carried over.
void StoreSync::Committed() {
    EM_ASM({
        if (Module.pendrakeSyncStore) Module.pendrakeSyncStore();
    });
}

}  // namespace engine
