/*
 * Forwards each path reported by the Files change hook, and the flush and persist requests, to the
 * page's storage functions.
 */
#include "engine/base/web/web_storage.h"

#include <string>

#include "engine/base/files.h"

extern "C" {
void mp_store_changed(const char* path);
void mp_store_flush();
void mp_store_persist();
}

namespace eng {

void installWebStorage() {
    Files::setChangeHook([](const std::string& path) { mp_store_changed(path.c_str()); });
}

void flushWebStorage() { mp_store_flush(); }

void keepWebStorage() { mp_store_persist(); }

}  // namespace eng
