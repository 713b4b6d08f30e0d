// A stand-in application until the game's own lands: fixes the design area and shows one plain
// scene, so the hosts and the driver have something to run.
#include <memory>

#include "engine/base/application.h"
#include "engine/base/registry.h"
#include "engine/scene/node.h"
#include "engine/scene/stage.h"

namespace {

// A layer with nothing but a coloured fill, made directly with make_shared and with no init step
// of its own.
class placeholder : public eng::Layer {
public:
    static eng::Ref<eng::Scene> createScene() {
        auto scene = eng::Scene::create();
        auto layer = std::make_shared<placeholder>();
        layer->setName("placeholder");
        auto fill = eng::ColorLayer::create({200, 60, 60, 255});
        fill->setName("fill");
        // The negative z order keeps the fill behind any child added later at 0 or above.
        layer->addChild(fill, -1);
        scene->addChild(layer);
        return scene;
    }
    std::string className() const override { return "placeholder"; }
};
ENG_REGISTER_SCENE(placeholder);

class PlaceholderApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override {
        auto& stage = eng::Stage::shared();
        // A view that is already set is kept, so a host can supply its own before launch.
        if (!stage.view()) stage.setView(std::make_unique<eng::View>("gameView"));
        const eng::Size f = stage.view()->frameSize();
        // A square frame counts as portrait because the comparison is strict; a 1080 x 1920 frame
        // gets 768 x 1024.
        stage.setDesignSize(f.width > f.height ? eng::Size(1024, 768) : eng::Size(768, 1024));
        stage.setAnimationInterval(1.0 / 60);
        stage.runWithScene(placeholder::createScene());
        return true;
    }
    void applicationDidEnterBackground() override { eng::Stage::shared().pause(); }
    void applicationWillEnterForeground() override { eng::Stage::shared().resume(); }
    // The values are matched by position, so they depend on the order of the attributes.
    void initGLContextAttrs() override { eng::View::setContextAttributes({8, 8, 8, 8, 24, 8}); }
};

}  // namespace

// GameApp's source defines the same C symbol, so a binary can link just one of the two. The static
// pointer makes repeated calls keep the first application object, which is never deleted.
extern "C" void mandapora_app_init(void*) {
    static PlaceholderApp* app = nullptr;
    if (!app) app = new PlaceholderApp;
}
