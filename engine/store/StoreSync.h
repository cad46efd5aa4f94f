#pragma once

namespace engine {

// Where the data directory's files are a working copy of a store kept elsewhere (the browser's
// IndexedDB), a committed write is copied there, soon and in the background. On the desktop the
// file is the store, and a commit is already on disk when it returns.
struct StoreSync {
    // A transaction is about to commit. The copy starts once the running call has returned.
    static void Committed();
};

}  // namespace engine
