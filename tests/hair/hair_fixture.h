#pragma once
// The game launched headless and sent straight to the hair design, with touches given in the
// scene layer's own coordinates (the tall-screen squeeze included).
#include <cmath>
#include <string>
#include <vector>

#include "activities/grooming/HairDesign.h"
#include "activities/grooming/hair_steps.h"
#include "engine/particles/emitter.h"
#include "engine/scene/stage.h"
#include "tests/support/game_fixture.h"

class HairFixture : public GameFixture {
protected:
    static constexpr eng::Vec2 kParked{100000, 100000};

    void SetUp() override {
        GameFixture::SetUp();
        enterHairDesign();
    }
    void enterHairDesign() {
        go("HairDesign");
        hair_ = layerAs<HairDesign>();
        ASSERT_NE(hair_, nullptr);
    }

    HairDesign& hair() { return *hair_; }

    // Steps until pred holds, at most maxSeconds; returns whether it held.
    template <class Pred>
    bool waitUntil(Pred pred, float maxSeconds = 5) {
        for (int i = 0; i < int(maxSeconds * 60) && !pred(); ++i) step();
        return pred();
    }

    void down(eng::Vec2 p) { touchDown(toDesign(p)); }
    void move(eng::Vec2 p) { touchMove(toDesign(p)); }
    void up(eng::Vec2 p) { touchUp(toDesign(p)); }
    void tapAt(eng::Vec2 p) {
        down(p);
        up(p);
    }
    void tapOn(const eng::Node& node) { tapAt(node.boundingBox().center()); }
    // Down at the first point, `steps` moves along each segment, up at the last point unless lift
    // is false.
    void stroke(const std::vector<eng::Vec2>& points, int steps = 10, bool lift = true) {
        down(points.front());
        for (size_t s = 1; s < points.size(); ++s)
            for (int i = 1; i <= steps; ++i) move(points[s - 1] + (points[s] - points[s - 1]) * (float(i) / steps));
        if (lift) up(points.back());
    }

    // Waits for the popup and the listeners, chooses the style and confirms it; returns once the
    // first step shows and the gate is open again.
    void chooseAndConfirm(int style) {
        wait(2.0f);
        tapOn(*hair_->styleItems.at(style - 1));
        wait(0.3f);  // the arrow grows from nothing
        tapOn(*hair_->confirmButton);
        wait(1.6f);
    }
    // Jumps to a step of a style without tracing the ones before it.
    void goToStep(int style, int stepNumber) {
        chooseAndConfirm(style);
        while (hair_->currentStep < stepNumber) hair_->setTool();
    }

    // A guide's check points in the scene, in the order given.
    std::vector<eng::Vec2> checkPoints(int guide, std::vector<int> order = {0, 1, 2, 3, 4}) {
        std::vector<eng::Vec2> out;
        for (int k : order) out.push_back(hair_->guidePointInScene(guide, k));
        return out;
    }
    // Where a row puts its guide's check points when mirroring is a negative scale about the
    // guide's anchor: the geometry the step tables are laid out for.
    eng::Affine expectedTransform(const HairStepRow& row) {
        static constexpr eng::Vec2 anchors[3] = {{0.1f, 0.5f}, {0.2f, 0.01f}, {0.96f, 0.48f}};
        const eng::Size size = hair_->strokeGuides[row.guide]->contentSize();
        const eng::Vec2 a = anchors[row.guide];
        return eng::Affine::translation(row.position) * eng::Affine::rotationClockwise(row.rotation) *
               eng::Affine::scaling(row.scaleX, row.scaleY) *
               eng::Affine::translation(-a.x * size.width, -a.y * size.height);
    }
    std::vector<eng::Vec2> expectedPoints(const HairStepRow& row) {
        const eng::Affine t = expectedTransform(row);
        std::vector<eng::Vec2> out;
        for (auto p : hair_->guidePoints[row.guide]) out.push_back(t.apply(p));
        return out;
    }
    // The guide on the screen, -1 when all are parked.
    int shownGuide() {
        for (int i = 0; i < int(hair_->strokeGuides.size()); ++i)
            if (hair_->strokeGuides[i]->position() != kParked) return i;
        return -1;
    }
    void traceShownGuide() {
        const int g = shownGuide();
        if (g >= 0) stroke(checkPoints(g));
    }

    int plays(const std::string& file) const {
        int n = 0;
        for (const auto& f : effectsPlayed()) n += f == file ? 1 : 0;
        return n;
    }
    std::vector<eng::ParticleEmitter*> emitters() {
        std::vector<eng::ParticleEmitter*> out;
        for (const auto& child : hair_->children())
            if (auto* e = dynamic_cast<eng::ParticleEmitter*>(child.get())) out.push_back(e);
        return out;
    }

private:
    eng::Vec2 toDesign(eng::Vec2 layerPoint) { return hair_->convertToWorldSpace(layerPoint); }
    HairDesign* hair_ = nullptr;
};
