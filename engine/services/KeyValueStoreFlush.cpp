// Flush and flush groups: the part of KeyValueStore every backend shares (the SQLite file on the desktop,
// the browser's storage on the web).
#include "engine/services/KeyValueStore.h"

namespace engine {

bool KeyValueStore::commitAndNote() {
    const bool ok = commit();
    saveFailing_ = !ok;
    return ok;
}

bool KeyValueStore::flush() {
    if (groupDepth_ > 0) {
        flushRequested_ = true;
        return false;
    }
    return commitAndNote();
}

KeyValueStore::FlushGroup::FlushGroup(KeyValueStore& store) : store_(store) {
    ++store_.groupDepth_;
}

bool KeyValueStore::FlushGroup::close() {
    if (!open_) return true;
    open_ = false;
    if (--store_.groupDepth_ > 0) return false;
    if (!store_.flushRequested_) return true;
    store_.flushRequested_ = false;
    return store_.commitAndNote();
}

}  // namespace engine
