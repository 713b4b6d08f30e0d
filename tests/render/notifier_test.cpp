// Desktop notifications where there is no desktop: one log line, and nothing waits. CTest runs
// this with no session bus and again inside a private one that has no notification service.
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "hosts/desktop/notifier.h"
#include "tests/support/traces.h"

namespace {

TEST(Notifier, WithoutANotificationServiceOneLogLineAndNoWait) {
    eng::setLogEcho(false);
    eng::clearLogHistory();
    const eng::jni::SavedPicture photo{"/tmp/Mandapora photo.png", "/tmp/", false, {}};
    notifier::announce(photo);
    notifier::waitIdle();
    notifier::announce({"/tmp/Mandapora picture to share.png", "/tmp/", true, {}});
    notifier::waitIdle();
    EXPECT_EQ(traces::logCount("no desktop notifications"), 1);
}

}  // namespace
