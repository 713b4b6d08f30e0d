#pragma once
// The fixture for engine and scene tests: a fresh stage with the null renderer, recording audio,
// a quiet log, a temporary writable directory and the generated assets. Step in 1/60 s frames.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio.h"
#include "engine/base/geometry.h"
#include "engine/render/null_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/stage.h"
#include "tests/support/traces.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static constexpr float kFrame = 1.0f / 60.0f;
    void step(int frames = 1);
    // round(seconds · 60) frames.
    void stepSeconds(float seconds);

    // Runs a fresh scene now (replacing any) and returns it.
    eng::Ref<eng::Scene> runScene();
    eng::Scene* running() const { return eng::Stage::shared().runningScene(); }

    // Touches in design points (y up), queued for the next frame.
    void queueTouchDown(eng::Vec2 p);
    void queueTouchMove(eng::Vec2 p);
    void queueTouchUp(eng::Vec2 p);
    // Down, a frame, up, a frame.
    void tap(eng::Vec2 p);

    // Lines logged since the test began that contain text.
    int logCount(const std::string& text) const { return traces::logCount(text); }

    eng::NullRenderer renderer;
    eng::RecordingAudio* audio = nullptr;  // owned by the audio registry
    std::string tempDir;                   // the writable directory, ends with '/'
};
