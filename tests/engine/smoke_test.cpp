/*
 * Checks that the scene the fixture starts becomes the running one.
 */
#include "tests/support/engine_fixture.h"

TEST_F(EngineTest, SceneRuns) {
    auto scene = runScene();
    EXPECT_EQ(running(), scene.get());
}
