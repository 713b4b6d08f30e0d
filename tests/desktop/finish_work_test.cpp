// Quitting right after the camera's save, by any way the game ends (the window's loop stopping,
// the exit popup ending the stage): the photo is written and copied into the gallery before the
// process would exit, every time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/base/files.h"
#include "engine/render/picture_writer.h"
#include "engine/scene/stage.h"
#include "hosts/desktop/finish_work.h"
#include "tests/support/game_fixture.h"
#include "tests/support/plain_pixels_renderer.h"

namespace {

namespace fs = std::filesystem;

class FinishWork : public GameFixture {
protected:
    void SetUp() override {
        launchRenderer = &PlainPixelsRenderer::shared();  // the photo is read back
        GameFixture::SetUp();
    }
};

size_t galleryPhotos() {
    const std::string gallery = eng::Files::writablePath() + "gallery";
    size_t n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(gallery, ec))
        if (e.path().filename().string().rfind("Mandapora photo ", 0) == 0) ++n;
    return n;
}

TEST_F(FinishWork, APhotoSavedJustBeforeTheGameEndsReachesTheGallery) {
    ASSERT_NO_FATAL_FAILURE(takeCameraPhoto());
    for (size_t attempt = 1; attempt <= 8; ++attempt) {
        SCOPED_TRACE(attempt);
        const eng::Vec2 save = nodeCenter("saveButton");
        wait(1.1f);  // the save button's gate opens again after a second
        touchDown(save);
        const bool writing = !eng::PictureWriter::shared().idle();
        // The last: the stage ends as the exit popup ends it, and no frame runs again.
        if (attempt == 8) eng::Stage::shared().end();
        ASSERT_TRUE(desktop::finishPendingWork(std::chrono::steady_clock::now() + desktop::kFinishBound));
        EXPECT_EQ(galleryPhotos(), attempt) << (writing ? "the save was still being written" : "the save was written, its copy waited for a frame");
        touchUp(save);
    }
    EXPECT_EQ(logCount("could not be saved"), 0);
}

}  // namespace
