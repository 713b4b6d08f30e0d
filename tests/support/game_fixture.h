#pragma once
// Launches the game headless through the hosts' launch (app/launch.h) with the null renderer, the recording audio backend, the headless desktop activity
// and a fresh data directory, then drives it frame by frame in design points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"
#include "tests/support/traces.h"

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh run in a window of width x height pixels: the game state back to its process-start
    // values, then the platform's launch. SetUp launches 768 x 1280, a 3:5 window that the frame
    // fills, where a point is a whole number of pixels across and 1.25 up (touches come back to
    // the points they were sent at, exactly); call again for another size. The game is shown in
    // the view's portrait frame, as every host shows it; fillsWindow shows it over the whole
    // window instead, the one way to reach the landscape layouts.
    void launch(int width = 768, int height = 1280, bool fillsWindow = false);

    // Frames of exactly 1/60 s.
    void step(int frames = 1);
    void wait(float seconds);

    // One touch, in design points (origin lower left), one frame each phase.
    void touchDown(eng::Vec2 point);
    void touchMove(eng::Vec2 point);
    void touchUp(eng::Vec2 point);
    void tap(eng::Vec2 point);
    // Down at from, `moves` moves along the line one a frame, up at to.
    void drag(eng::Vec2 from, eng::Vec2 to, int moves = 20);
    // Taps the centre of the node's bounding box (through its parent's world transform).
    void tapNode(const std::string& name);
    // Where tapNode would tap, in design points.
    eng::Vec2 nodeCenter(const std::string& name);
    void backKey();
    void goToBackground();
    void goToForeground();

    // Replaces the running scene directly with a registered scene class, then steps a frame.
    void go(const std::string& sceneClass);
    // Steps until the running scene is of this class (false after `seconds`).
    bool waitForScene(const std::string& sceneClass, float seconds = 5);
    // The camera scene reached as the player reaches it (the dressing's camera button), a photo
    // taken and its close, share and save buttons in.
    void takeCameraPhoto();

    eng::Scene* scene() const;
    // The class of the running scene's layer ("MainScreen"), or "" when there is none.
    std::string sceneClass() const;
    // The running scene's first layer, as its game class.
    template <class T>
    T* layerAs() const {
        auto* s = scene();
        if (!s || s->children().empty()) return nullptr;
        return dynamic_cast<T*>(s->children().front().get());
    }
    // Depth-first by name in the running scene; null when missing.
    eng::Node* node(const std::string& name) const;
    template <class T>
    T* nodeAs(const std::string& name) const {
        return dynamic_cast<T*>(node(name));
    }
    // Nodes under `root` (the running scene if null) whose class name is className.
    std::vector<eng::Node*> nodesOfClass(const std::string& className, eng::Node* root = nullptr) const;

    eng::RecordingAudio& audio() const;
    // Effect files started since launch (or since clearAudio), in order, and how often one was.
    std::vector<std::string> effectsPlayed() const { return traces::effectsPlayed(audio()); }
    int effectCount(const std::string& file) const { return traces::effectCount(audio(), file); }
    void clearAudio();

    // Log lines since launch (or since clearLog) that contain text.
    int logCount(const std::string& text) const { return traces::logCount(text); }
    bool logged(const std::string& text) const { return logCount(text) > 0; }
    std::vector<std::string> logLines(const std::string& text) const { return traces::logLines(text); }
    void clearLog();
    // The desktop activity's calls since launch, as logged: "AppActivity.openURL()", and the
    // full-screen adverts among them.
    std::vector<std::string> activityCalls() const { return traces::activityCalls(); }
    int adverts() const { return traces::advertCount(); }

    // The node stands at `at` (in its parent's coordinates, within 0.01).
    static void expectAt(const eng::Node& node, eng::Vec2 at);
    void expectAt(const std::string& name, eng::Vec2 at) const;

    // The writable directory of this test, ending with '/'.
    std::string dataDir;
    // What launch draws with; the null renderer when not set.
    eng::Renderer* launchRenderer = nullptr;

private:
    void sendDown(eng::Vec2 point);
    eng::Vec2 lastTouch_;
};
