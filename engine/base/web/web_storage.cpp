#include "engine/base/web/web_storage.h"

#include "engine/base/files.h"

extern "C" {
void mp_store_sync();
}

namespace eng {

void installWebStorage() {
    Files::setChangeHook([] { mp_store_sync(); });
}

}  // namespace eng
