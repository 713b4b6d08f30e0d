#include "hosts/desktop/finish_work.h"

#include <thread>

#include "engine/base/log.h"
#include "engine/render/picture_writer.h"
#include "engine/scene/stage.h"
#include "hosts/desktop/notifier.h"

namespace desktop {

bool finishPendingWork(std::chrono::steady_clock::time_point by) {
    auto& writer = eng::PictureWriter::shared();
    auto& stage = eng::Stage::shared();
    // The writer posts a save's result before it counts as idle, so once it is idle one more run
    // of the tasks sees the last result, and whatever that result asked for.
    for (;;) {
        if (stage.runTasks() == 0 && writer.idle() && stage.runTasks() == 0 && writer.idle()) break;
        if (std::chrono::steady_clock::now() >= by) {
            eng::log("Desktop: quitting before every picture asked for was saved (%lld s passed)",
                     static_cast<long long>(kFinishBound.count()));
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!notifier::finish(by)) {
        eng::log("Desktop: quitting before the desktop took the last notices");
        return false;
    }
    return true;
}

}  // namespace desktop
