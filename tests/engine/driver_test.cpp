/*
 * Runs small text scripts through ScriptDriver against a probe scene and checks exit codes,
 * messages, printed output and the frames on which touches arrive. The fixture registers the probe
 * scene and three variables by name, so a script can enter the one and read or set the others.
 * Most tests go through runScript(), which parses the whole text before running it: 2 means it did
 * not parse, 1 that a command failed, 0 that all passed. The pausing and confinement tests drive
 * the commands themselves, one index at a time.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/registry.h"
#include "engine/input/input.h"
#include "engine/render/image.h"
#include "engine/scene/node.h"
#include "engine/scene/stage.h"
#include "hosts/headless/script_driver.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/pictures.h"

using namespace eng;

namespace {
// Globals, because StateRegistry is given their addresses and scripts read and write them by name.
int probeTaps = 0;
int probeCells[3] = {0, 0, 0};
bool probeFlag = false;

// A layer with one button: a tap on it counts, a drag that starts on it moves it with the finger.
class driver_probe : public Layer {
public:
    static Ref<Scene> createScene() {
        auto scene = Scene::create();
        auto layer = std::make_shared<driver_probe>();
        layer->setScaleY(0.8f);  // the tall-layout squeeze, so conversions matter
        layer->button = Sprite::create("probe_button.png");
        layer->button->setName("button");
        layer->button->setPosition(100, 100);
        layer->addChild(layer->button);
        auto l = TouchListener::create();
        // The closures hold a plain pointer, so they do not own the layer. A touch that misses the
        // button is accepted too, but dragging stays false and onMoved then does nothing.
        l->onBegan = [self = layer.get()](const Touch& t) {
            self->dragging = self->button->boundingBox().containsPoint(self->convertToNodeSpace(t.location));
            if (self->dragging) log("probe tapped %d", ++probeTaps);
            return true;
        };
        l->onMoved = [self = layer.get()](const Touch& t) {
            if (!self->dragging) return;
            // Both points are converted before subtracting, so the step is in the layer's own
            // units and the button keeps up with the finger despite the vertical squeeze.
            const Vec2 d = self->convertToNodeSpace(t.location) - self->convertToNodeSpace(t.previous);
            self->button->setPosition(self->button->position() + d);
        };
        layer->addTouchListener(l);
        scene->addChild(layer);
        return scene;
    }
    std::string className() const override { return "driver_probe"; }
    Ref<Sprite> button;
    bool dragging = false;
};
}  // namespace

class DriverTest : public EngineTest {
protected:
    // The base fixture is set up first. The empty scene at the end gives scripts something to run
    // on before any go command.
    void SetUp() override {
        EngineTest::SetUp();
        probeTaps = 0;
        probeFlag = false;
        SceneRegistry::add("driver_probe", [] { return driver_probe::createScene(); });
        StateRegistry::addInt("probeTaps", &probeTaps);
        StateRegistry::addInt("probeCells", probeCells, 3);
        StateRegistry::addBool("probeFlag", &probeFlag);
        Stage::shared().runWithScene(Scene::create());
    }
    // Parses and runs; the exit code the host would give.
    int runScript(const std::string& text) {
        // Each call has a fresh driver, so line numbers start again at 1, but the stage, the
        // variables, out and err carry over between calls in a test. The message is copied out
        // because the driver ends with the call.
        ScriptDriver d("probe.txt");
        d.setOutput(&out, &err);
        if (!d.parse(text)) {
            message = d.message();
            return 2;
        }
        const int rc = d.run();
        message = d.message();
        return rc;
    }
    // The frame of every touch phase the running scene gets.
    void recordTouchFrames(std::vector<uint64_t>& frames) {
        // The listener keeps a reference to frames, so the vector must outlive it. It is attached
        // to the scene running now, so call this before the script starts.
        auto l = TouchListener::create();
        l->onBegan = [&frames](const Touch&) {
            frames.push_back(Stage::shared().frameCount());
            return true;
        };
        l->onMoved = [&frames](const Touch&) { frames.push_back(Stage::shared().frameCount()); };
        l->onEnded = [&frames](const Touch&) { frames.push_back(Stage::shared().frameCount()); };
        running()->addTouchListener(l);
    }
    std::ostringstream out, err;
    std::string message;
};

TEST_F(DriverTest, ASmallScriptRunsEndToEnd) {
    // The tap at 700 900 misses the button, so probeTaps stays 1. The drag goes from 16,16 to
    // 48,48, a move of 32 each way, which takes the button from 100,100 to 132,132; y comes out
    // right only if the squeeze is undone.
    const int rc = runScript(R"(# a comment line
go driver_probe
expect scene driver_probe
expect node button x = 100
expect node button picture = probe_button.png
tapnode button          # through the squeezed layer
expect state probeTaps = 1
expect log probe tapped 1
expect logcount probe tapped = 1
tap 700 900
expect state probeTaps = 1
set probeTaps 5
set probeCells[2] 7
set probeFlag 1
expect state probeTaps >= 5
expect state probeCells[2] = 7
expect state probeFlag = 1
dragnode button 16,16 32,16 48,48
expect node button x = 132
expect node button y = 132
expect nonode nothing
expect lognot no such line
wait 0.5
state
)");
    EXPECT_EQ(rc, 0) << message;
    EXPECT_NE(out.str().find("probeCells = [0, 0, 7]"), std::string::npos) << out.str();
}

TEST_F(DriverTest, TheFirstFailedExpectationExitsOneNamingItsLine) {
    const int rc = runScript("go driver_probe\n\nexpect node button x = 100\nexpect node button opacity < 255\nexpect nonode button\n");
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(message, "probe.txt:4: expect node button opacity < 255: opacity is 255");
    EXPECT_NE(err.str().find("probe.txt:4:"), std::string::npos);

    struct Case {
        const char* script;
        const char* failure;
    };
    // The stage still runs the driver_probe scene from the script above, which is why the first
    // message names it. Index 3 is one past the end of the three probeCells.
    const Case cases[] = {
        {"expect scene other_class", "probe.txt:1: expect scene other_class: the running scene is Scene driver_probe"},
        {"go nosuchscene", "no scene class named nosuchscene"},
        {"go driver_probe\ntapnode missing", "no node named missing"},
        {"go driver_probe\nexpect node missing x = 0", "no node named missing"},
        {"expect state nosuch = 1", "no game-state variable nosuch"},
        {"expect state probeCells[3] = 0", "no game-state variable probeCells[3]"},
        {"set nosuch 1", "no game-state variable nosuch"},
        {"set probeFlag 2", "bad index or value for probeFlag"},
        {"expect log never said", "no line logged contains it"},
        {"expect file nothere.png", "does not exist"},
        {"shot frame.png", "the null renderer has no pixels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(runScript(c.script), 1);
        EXPECT_NE(message.find(c.failure), std::string::npos) << message;
    }
}

// A renderer that drew with two states its warm-up left out.
class MissedStates : public NullRenderer {
public:
    std::vector<std::string> statesNotWarmed() const override { return {"window draw, a", "canvas clear"}; }
};

TEST_F(DriverTest, ExpectWarmedNamesEveryStateTheWarmUpLeftOut) {
    EXPECT_EQ(runScript("expect warmed"), 0) << message;
    MissedStates missed;
    Stage::shared().setRenderer(&missed);
    EXPECT_EQ(runScript("wait 0.1\nexpect warmed"), 1);
    EXPECT_EQ(message, "probe.txt:2: expect warmed: drawn with states the warm-up does not cover: [window draw, a] "
                       "[canvas clear]");
    // The stage holds a plain pointer to the local renderer, so the fixture's own must be put back
    // before missed goes out of scope.
    Stage::shared().setRenderer(&renderer);
}

TEST_F(DriverTest, LinesThatCannotBeParsedExitTwoNamingTheLine) {
    const char* bad[] = {
        "jump 1 2",         "wait abc",           "wait -1",           "tap 1",
        "tap 1 2 3",        "drag 1 2 3",         "drag 1 2 3 4 0",    "key home",
        "dragnode b 1,2",   "dragnode b 1,2 3;4", "expect",            "expect node b x = abc",
        "expect node b size = 1", "expect node b x ~ 1", "expect node b picture < a.png", "expect state x = y",
        "expect logcount a = b",  "expect file a.png 12by3", "set probeTaps", "set probeCells[x] 1",
        "dump now",
    };
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        EXPECT_EQ(runScript(std::string("wait 0\n") + line + "\n"), 2);
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(message.rfind("probe.txt:2: cannot parse", 0), 0u) << message;
    }
}

TEST_F(DriverTest, DumpPrintsOneNodeALineIndentedByDepth) {
    ASSERT_EQ(runScript("go driver_probe\ndump\n"), 0) << message;
    std::istringstream lines(out.str());
    std::string scene, layer, button;
    std::getline(lines, scene);
    std::getline(lines, layer);
    std::getline(lines, button);
    EXPECT_EQ(scene, "Scene - - pos=(0,0) anchor=(0.5,0.5) size=(768,1024) scale=(1,1) rot=0 z=0 tag=-1 opacity=255 visible=1 actions=0");
    // Two spaces stand for each level of depth, and the two dashes for a name and a picture the
    // layer does not have.
    EXPECT_EQ(layer.rfind("  driver_probe - - pos=(0,0)", 0), 0u) << layer;
    EXPECT_NE(layer.find("scale=(1,0.8)"), std::string::npos) << layer;
    EXPECT_EQ(button, "    Sprite button probe_button.png pos=(100,100) anchor=(0.5,0.5) size=(32,32) scale=(1,1) rot=0 z=0 tag=-1 opacity=255 visible=1 actions=0");
}

TEST_F(DriverTest, FileExpectationsLookInTheWritableDirectory) {
    ASSERT_TRUE(savePNG(pictures::solidImage(4, 3, {255, 255, 255, 255}), Files::writableFile("photo.png")));
    EXPECT_EQ(runScript("expect file photo.png\nexpect file photo.png 4x3\nexpect nofile other.png\n"), 0) << message;
    // Sizes are width by height, so 3x4 must fail for a 4x3 picture.
    EXPECT_EQ(runScript("expect file photo.png 3x4\n"), 1);
    EXPECT_NE(message.find("is 4x3"), std::string::npos);
    EXPECT_EQ(runScript("expect nofile photo.png\n"), 1);
}

TEST_F(DriverTest, TouchesArriveOneFrameApartAndTapsAreDownFrameUp) {
    std::vector<uint64_t> frames;
    recordTouchFrames(frames);
    const uint64_t start = Stage::shared().frameCount();
    ASSERT_EQ(runScript("tap 10 10\ndrag 0 0 100 100 4\n"), 0) << message;
    // The tap gives a down and an up; the drag in 4 steps gives a down, four moves and an up: 2 +
    // 6 = 8.
    ASSERT_EQ(frames.size(), 8u);
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i], start + i + 1);
}

// The page hands the browser its turn between any two frames of a command: paused wherever more()
// says no, each command resumes where it stopped and ends after the frames and touches it would
// have had in one go.
TEST_F(DriverTest, ACommandPausedBetweenFramesResumesWithTheFramesAndTouchesOfOneRun) {
    std::vector<uint64_t> touches;
    recordTouchFrames(touches);
    ScriptDriver d("probe.txt");
    d.setOutput(&out, &err);
    ASSERT_TRUE(d.parse("wait 1000\ndrag 0 0 100 100 4\ngo driver_probe\n"));
    const uint64_t start = Stage::shared().frameCount();
    // Three frames a turn.
    int turns = 0;
    // The index moves on only at Done, so a paused command is handed to advance() again and must
    // remember where it stopped.
    for (size_t i = 0; i < d.commandCount(); ++turns) {
        int left = 3;
        const auto progress = d.advance(i, [&] { return --left > 0; });
        ASSERT_NE(progress, ScriptDriver::Progress::Failed) << d.message();
        if (progress == ScriptDriver::Progress::Done) ++i;
        // Ends the test if a command never finishes.
        ASSERT_LT(turns, 30000);
    }
    EXPECT_GT(turns, 20000);
    // 1000 s at 60 frames a second are 60000 frames, the drag takes 6 and go takes 1. At three
    // frames a turn the wait alone fills 20000 turns.
    EXPECT_EQ(Stage::shared().frameCount(), start + 60000 + 6 + 1);
    ASSERT_EQ(touches.size(), 6u);
    for (size_t i = 0; i < touches.size(); ++i) EXPECT_EQ(touches[i], start + 60000 + i + 1);
    EXPECT_EQ(Stage::shared().runningScene()->children().front()->className(), "driver_probe");
}

// On the page a script's shots go only into its scratch folder, never over the saved data.
TEST_F(DriverTest, ConfinedShotsRefuseEveryPathOutsideTheirFolder) {
    // The paths cover another folder, a way out through .., the folder itself, a name that merely
    // begins like it, and a relative path.
    for (const char* path : {"/data/settings.txt", "/tmp/../data/settings.txt", "/tmp", "/tmpx/a.png", "a.png"}) {
        ScriptDriver d("probe.txt");
        d.setOutput(&out, &err);
        d.confineShots("/tmp/");
        ASSERT_TRUE(d.parse(std::string("shot ") + path + "\n"));
        EXPECT_FALSE(d.runCommand(0)) << path;
        // The text matters as well as the failure, since a shot with the null renderer fails
        // anyway for want of pixels.
        EXPECT_NE(d.message().find("shots go only into /tmp/"), std::string::npos) << path << ": " << d.message();
    }
}
