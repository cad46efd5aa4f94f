#include "engine/store/StoreSync.h"

namespace engine {

// The data directory is on disk, and SQLite made the commit durable itself.
void StoreSync::Committed() {}

}  // namespace engine
