#include "engine/render/picture_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/base/files.h"
#include "engine/render/image.h"
#include "engine/render/texture_cache.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/storage_faults.h"
#include "tests/support/pictures.h"

using namespace eng;

class Writer : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The directory has to be set before the path is asked for, and a failure here stops the
        // test before it writes anything.
        ASSERT_TRUE(Files::setWritableDir(tempDir));
        path = Files::writableFile("photo.png");
    }
    // Premultiplied, from clear to opaque.
    static Image faint(uint8_t seed) {
        Image img{4, 3, {}};
        // Alpha climbs in steps of 23 from 0 to 253, and no colour exceeds it, as premultiplied
        // pixels require. The seed changes red alone: at alpha 253, seed 1 gives 36 and seed 6
        // gives 216. Seeds that differ by 7 give the same picture.
        for (int i = 0; i < 12; ++i) {
            const uint8_t a = uint8_t(i * 23 % 256);
            img.rgba.insert(img.rgba.end(), {uint8_t(a * (seed % 7) / 7), uint8_t(a / 3), uint8_t(a), a});
        }
        return img;
    }
    // Expected pixels are read back through this and not taken from faint(), so rounding on the
    // way through the file cannot upset a comparison.
    static Image decoded(const std::string& file) {
        Image img;
        std::string error;
        EXPECT_TRUE(loadPNG(file, img, error)) << error;
        return img;
    }
    std::string path;
};

TEST_F(Writer, ResultRunsOnTheEngineThreadInALaterFrame) {
    std::vector<bool> results;
    PictureWriter::shared().save(faint(3), path, [&](bool written) { results.push_back(written); });
    // The write is over after this, but the callback has still not run: waiting does not deliver
    // results, a frame does.
    PictureWriter::shared().waitIdle();
    EXPECT_TRUE(results.empty()) << "the result waits for a frame";
    step();
    EXPECT_EQ(results, std::vector<bool>{true});
    // The same file as a save on the spot.
    ASSERT_TRUE(savePNG(faint(3), tempDir + "direct.png"));
    EXPECT_EQ(decoded(path).rgba, decoded(tempDir + "direct.png").rgba);
}

TEST_F(Writer, KeptPixelsAreWhatTheFileDecodesToAndAreTakenOnce) {
    PictureWriter::shared().save(faint(5), path, {}, PictureWriter::Keep::ForReading);
    // No wait: taking waits for the write still going on.
    auto kept = PictureWriter::shared().takeWritten(path);
    ASSERT_TRUE(kept);
    const Image file = decoded(path);
    EXPECT_EQ(kept->width(), file.width);
    EXPECT_EQ(kept->height(), file.height);
    EXPECT_EQ(kept->image().rgba, file.rgba);
    // The first take emptied the slot, so a second one for the same path gets null although the
    // file is still there.
    EXPECT_FALSE(PictureWriter::shared().takeWritten(path));

    // Taken after the frames that follow the write, it is the same picture, made ahead.
    PictureWriter::shared().save(faint(5), path, {}, PictureWriter::Keep::ForReading);
    step(2);
    auto ahead = PictureWriter::shared().takeWritten(path);
    ASSERT_TRUE(ahead);
    EXPECT_EQ(ahead->image().rgba, file.rgba);
}

TEST_F(Writer, ALaterSaveToThePathReplacesWhatWasKept) {
    struct Case {
        const char* what;
        PictureWriter::Keep second;
        bool kept;
    };
    const Case cases[] = {
        {"kept again: the newer pixels", PictureWriter::Keep::ForReading, true},
        {"not kept: nothing, the older pixels are stale", PictureWriter::Keep::Nothing, false},
    };
    // What each picture decodes to once written.
    ASSERT_TRUE(savePNG(faint(1), tempDir + "older.png"));
    ASSERT_TRUE(savePNG(faint(6), tempDir + "newer.png"));
    const Image older = decoded(tempDir + "older.png"), newer = decoded(tempDir + "newer.png");
    // If both seeds decoded to the same pixels, the comparisons below could not tell the newer
    // picture from the older.
    ASSERT_NE(older.rgba, newer.rgba);
    for (const Case& c : cases) {
        PictureWriter::shared().save(faint(1), path, {}, PictureWriter::Keep::ForReading);
        // Saved without waiting for the first, so the take below may come while writes are still
        // under way and must answer for the second save.
        PictureWriter::shared().save(faint(6), path, {}, c.second);
        auto kept = PictureWriter::shared().takeWritten(path);
        EXPECT_EQ(bool(kept), c.kept) << c.what;
        if (kept) {
            EXPECT_EQ(kept->image().rgba, newer.rgba) << c.what;
        }
        // The file is read only once both writes are done, also in the row where the take gave
        // nothing.
        PictureWriter::shared().waitIdle();
        EXPECT_EQ(decoded(path).rgba, newer.rgba) << c.what;
    }
}

TEST_F(Writer, AFailedSaveReportsFalseAndLeavesNoOlderFile) {
    // A good save first, so that there is both an older file and older kept pixels for the failed
    // save to get rid of.
    PictureWriter::shared().save(faint(2), path, {}, PictureWriter::Keep::ForReading);
    PictureWriter::shared().waitIdle();
    ASSERT_TRUE(Files::exists(path));
    std::vector<bool> results;
    {
        FullDevice full;
        PictureWriter::shared().save(faint(4), path, [&](bool written) { results.push_back(written); },
                                     PictureWriter::Keep::ForReading);
        // Waiting inside the block makes the write meet the fault. The callback with false comes
        // later, from the step() after it.
        PictureWriter::shared().waitIdle();
    }
    step();
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(Files::exists(path)) << "the older picture would pass for the new one";
    EXPECT_FALSE(PictureWriter::shared().takeWritten(path));
    EXPECT_FALSE(TextureCache::shared().loadFile(path));
}

// A picture that could not be made (an empty image) fails in its turn among the saves of its path:
// the file and the path's failure are those of whichever was asked for last.
TEST_F(Writer, APictureNotMadeFailsInItsTurn) {
    struct Case {
        bool madeFirst;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.madeFirst ? "made, then not made" : "not made, then made");
        Files::remove(path);
        std::vector<bool> results;
        auto record = [&](bool written) { results.push_back(written); };
        const Image made = faint(6);
        PictureWriter::shared().save(c.madeFirst ? made : Image{}, path, record, PictureWriter::Keep::ForReading);
        PictureWriter::shared().save(c.madeFirst ? Image{} : made, path, record, PictureWriter::Keep::ForReading);
        PictureWriter::shared().waitIdle();
        step();
        EXPECT_EQ(results, (std::vector<bool>{c.madeFirst, !c.madeFirst}));
        EXPECT_EQ(Files::exists(path), !c.madeFirst);
        EXPECT_EQ(PictureWriter::shared().lastSaveFailed(path), c.madeFirst);
        const auto kept = PictureWriter::shared().takeWritten(path);
        EXPECT_EQ(bool(kept), !c.madeFirst);
        if (c.madeFirst) continue;
        ASSERT_TRUE(savePNG(made, tempDir + "direct.png"));
        EXPECT_EQ(decoded(path).rgba, decoded(tempDir + "direct.png").rgba);
    }
}

// A read-only directory keeps the older picture, which the failed write can neither replace nor
// remove: it is never shown as the new one, until a later write of it succeeds.
TEST_F(Writer, AnOlderPictureAFailedSaveCouldNotRemoveIsNeverShown) {
    PictureWriter::shared().save(faint(2), path, {}, PictureWriter::Keep::ForReading);
    PictureWriter::shared().waitIdle();
    {
        ReadOnlyDirectory readOnly(tempDir);
        // Where the directory stays writable the save would succeed, and the checks below would
        // not apply.
        if (!readOnly.ok()) GTEST_SKIP() << "this file system cannot make a directory read-only";
        PictureWriter::shared().save(faint(4), path, {}, PictureWriter::Keep::ForReading);
        PictureWriter::shared().waitIdle();
        ASSERT_TRUE(Files::exists(path)) << "the older picture is still there";
        // The file exists and could be read, yet the cache must refuse it, because the last save
        // to this path failed. The refusal leaves one log line.
        EXPECT_FALSE(TextureCache::shared().loadFile(path));
        EXPECT_EQ(logCount("was not written this time"), 1);
    }
    // The directory is no longer held read-only here, so this write can succeed and lift the
    // refusal.
    PictureWriter::shared().save(faint(5), path, {}, PictureWriter::Keep::ForReading);
    PictureWriter::shared().waitIdle();
    PictureWriter::shared().forgetWritten();  // read from the file, as after the cache is emptied
    auto fresh = TextureCache::shared().loadFile(path);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->image().rgba, decoded(path).rgba);
}

TEST_F(Writer, TheCacheReadsAJustWrittenFileFromItsPixelsUntilItIsEmptied) {
    PictureWriter::shared().save(faint(3), path, {}, PictureWriter::Keep::ForReading);
    PictureWriter::shared().waitIdle();
    // Overwrite the file behind the writer's back: a texture made from the kept pixels shows the
    // written picture, one decoded from the file shows this one.
    Image other = pictures::solidImage(2, 2, {255, 255, 255, 255});
    ASSERT_TRUE(savePNG(other, path + ".other"));
    std::filesystem::rename(path + ".other", path);
    auto first = TextureCache::shared().loadFile(path);
    ASSERT_TRUE(first);
    // The width tells the source: faint() is 4 wide and the picture swapped in on disk is 2 wide.
    EXPECT_EQ(first->width(), 4);

    // Saved again so that there are kept pixels for clear() to drop. Clearing comes before the
    // swap and the load, so the load has only the file to go by.
    PictureWriter::shared().save(faint(3), path, {}, PictureWriter::Keep::ForReading);
    PictureWriter::shared().waitIdle();
    TextureCache::shared().clear();
    ASSERT_TRUE(savePNG(other, path + ".other"));
    std::filesystem::rename(path + ".other", path);
    auto afterClear = TextureCache::shared().loadFile(path);
    ASSERT_TRUE(afterClear);
    EXPECT_EQ(afterClear->width(), 2) << "after the cache is emptied the file is read afresh";
}
