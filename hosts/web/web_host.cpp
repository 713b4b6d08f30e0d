// The page: the game in a WebGL canvas that fills the browser window, stepped on
// requestAnimationFrame. Each finger is a touch of its own, the mouse (while pressed) another; Escape,
// Backspace and the phone's back button are the back key; the page hidden or shown is background
// and foreground; a lost WebGL context goes through the engine's lost-context path and the scene
// is drawn again when the browser gives the context back.
//
// Script mode (?script=NAME&seed=N, NAME under the page's scripts/ folder) runs a driver script
// as the headless host does, frames of exactly 1/60 s, as many as fit in a slice of time an
// animation frame (a long command goes on in the next), each once the picture worker has handed
// back what it was given (framesMayRun); its shots only into /tmp/; then one line
// "mandapora: script passed" or "mandapora: script failed". With &hold=1 the page then keeps
// drawing the last frame without stepping the game. The page loads the writable directory from
// IndexedDB, the script and "activity.cfg" before main runs (index.html).
//
// In play the game is held at its first frame until the loading screen's play button is tapped
// (the start tap, hosts/web/page/loader.js): drawn, not stepped, deaf, so the splash's two seconds
// and the sounds the launch asked for start with the child's tap, which the browser needs before
// it lets the page make a sound. The installed app that may already sound, and script mode, start
// at once.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/exit_popup.h"
#include "app/launch.h"
#include "app/pack_gate.h"
#include "engine/audio/audio.h"
#include "engine/audio/web/web_audio.h"
#include "engine/base/application.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/packs.h"
#include "engine/base/web/web_packs.h"
#include "engine/base/web/web_storage.h"
#include "engine/input/input.h"
#include "engine/jni/web/web_activity.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/render/picture_writer.h"
#include "engine/scene/stage.h"
#include "hosts/headless/frame_times.h"
#include "hosts/headless/script_driver.h"
#include "hosts/host_common.h"

extern "C" {
void mp_page_set_status(const char* text);
void mp_page_set_frames(double frames);
int mp_page_query(const char* name, char* buf, int size);
void mp_page_catch_back();
void mp_page_leave();
void mp_page_catch_leave();
void mp_page_scene_change(const char* sceneClass, int what);
void mp_page_add_test_hooks();
int mp_page_hold_for_tap();
void mp_page_held();
void mp_decoder_start(int decodes);
int mp_worker_loading();
}

namespace {

using eng::Stage;

constexpr const char* kCanvas = "#canvas";
// Where index.html puts what it fetched before main.
constexpr const char* kScriptCopy = "/page-script.txt";
constexpr const char* kActivitySettings = "/activity.cfg";
constexpr const char* kFrameTimes = "/frame-times.txt";
// A script's commands run for this long an animation frame, then the page is drawn.
constexpr double kSliceMs = 12;
// How long a script waits for the picture worker before it goes on without it.
constexpr double kWorkerPatienceMs = 20000;

struct Page {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::unique_ptr<eng::Renderer> renderer;
    eng::GLRenderer* gl = nullptr;
    bool contextLost = false;
    double lastTime = -1;
    double pixelRatio = 1;

    std::unique_ptr<ScriptDriver> driver;
    size_t nextCommand = 0;
    bool scripted = false, hold = false, holding = false;
    // Script mode with the worker decoding: each frame waits for it (framesMayRun).
    bool waitForWorker = false;
    double waitingSince = -1;

    bool mouseDown = false;
    int exitStatus = 0;  // what the game ended with (the exit popup's yes)
    bool waiting = false;  // the page asks to turn the phone: drawn, not stepped, deaf
    bool held = false;     // until the start tap: drawn, not stepped, deaf
    bool heldShown = false;  // the held first frame drawn and the page told
    // Turned sideways or before the start tap: drawn, not stepped, and no touch, key or back
    // reaches the game.
    bool frozen() const { return waiting || held; }
};

Page page;

bool query(const char* name, std::string& value) {
    char buf[1024];
    const int n = mp_page_query(name, buf, sizeof buf);
    if (n < 0) return false;
    value = buf;
    return true;
}

// CSS pixels of the page to window pixels (the canvas's own).
eng::Vec2 toWindow(double cssX, double cssY) {
    return {float(cssX * page.pixelRatio), float(cssY * page.pixelRatio)};
}

// The canvas's pixels follow its CSS size; returns them.
eng::Size fitCanvas() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    page.pixelRatio = emscripten_get_device_pixel_ratio();
    if (page.pixelRatio <= 0) page.pixelRatio = 1;
    const int w = std::max(1, int(std::lround(cssW * page.pixelRatio)));
    const int h = std::max(1, int(std::lround(cssH * page.pixelRatio)));
    emscripten_set_canvas_element_size(kCanvas, w, h);
    if (auto* view = Stage::shared().view()) view->setWindowSize({float(w), float(h)});
    return {float(w), float(h)};
}

// --- events ---

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
    fitCanvas();
    return EM_FALSE;
}

// The mouse's touch id, apart from every finger's (the browser's identifiers are 0 and up).
constexpr int kMouseTouch = -1;

// In play, a touch is delivered inside the browser's own handler, not at the next frame: what the
// game does on it (a link after the parent's gate, the share sheet, a download) then has the
// user's gesture, which popup blockers and the Web Share API ask for. Scripts keep their frames.
void deliverInGesture() {
    if (!page.scripted) Stage::shared().input().deliver();
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
    if (page.frozen()) return EM_TRUE;
    auto& input = Stage::shared().input();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const eng::Vec2 at = toWindow(t.clientX, t.clientY);
        const int id = int(t.identifier & 0x3fffffff);
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART: input.touchDown(at, id); break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE: input.touchMove(at, id); break;
            case EMSCRIPTEN_EVENT_TOUCHEND: input.touchUp(at, id); break;
            default: input.touchCancel(id); break;
        }
    }
    deliverInGesture();
    // No scrolling, zooming or mouse events made up from the touch.
    return EM_TRUE;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    if (page.frozen()) return EM_TRUE;
    auto& input = Stage::shared().input();
    const eng::Vec2 at = toWindow(e->clientX, e->clientY);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        if (page.mouseDown) return EM_TRUE;
        page.mouseDown = true;
        input.touchDown(at, kMouseTouch);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        // Pressed only: a mouse moving over the game touches nothing.
        if (page.mouseDown) input.touchMove(at, kMouseTouch);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && page.mouseDown) {
        page.mouseDown = false;
        input.touchUp(at, kMouseTouch);
    }
    if (type != EMSCRIPTEN_EVENT_MOUSEMOVE) deliverInGesture();
    return EM_TRUE;
}

bool isBackKey(const EmscriptenKeyboardEvent* e) {
    const std::string key = e->key;
    return key == "Escape" || key == "Backspace";
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    if (!isBackKey(e)) return EM_FALSE;
    if (page.frozen()) return EM_TRUE;
    auto& input = Stage::shared().input();
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
        if (!e->repeat) input.keyPressed(eng::KeyCode::Back);
    } else {
        input.keyReleased(eng::KeyCode::Back);
    }
    // Backspace would leave the page in some browsers.
    return EM_TRUE;
}

// The page hidden or going: the saves still in the worker are encoded now, and the store's
// writes committed, so a photo taken just before a reload is there after it.
void keepWhatWasSaved() {
    eng::PictureWriter::shared().waitIdle();
    eng::flushWebStorage();
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (e->hidden) {
        keepWhatWasSaved();
        page.mouseDown = false;
        enterBackground();
        eng::setWebAudioHidden(true);
    } else {
        eng::setWebAudioHidden(false);
        enterForeground();
        page.lastTime = -1;
    }
    return EM_FALSE;
}

EM_BOOL onContextLost(int, const void*, void*) {
    eng::log("web: the WebGL context was lost");
    page.contextLost = true;
    // Returning true keeps the page's claim on a context the browser may give back.
    return EM_TRUE;
}

EM_BOOL onContextRestored(int, const void*, void*) {
    eng::log("web: the WebGL context is back; pictures and canvases are rebuilt");
    page.contextLost = false;
    emscripten_webgl_make_context_current(page.context);
    if (page.renderer) page.renderer->loseContext();
    Stage::shared().draw();
    if (page.gl) page.gl->drawPendingFrame();
    return EM_TRUE;
}

// --- the frame loop ---

void finishScript(bool passed) {
    page.scripted = false;
    frametimes::finish();
    if (page.gl) {
        page.gl->drawPendingFrame();
        page.gl->setDeferredFrames(false);
    }
    std::fflush(stderr);
    std::printf("mandapora: script %s\n", passed ? "passed" : "failed");
    std::fflush(stdout);
    mp_page_set_status(passed ? "script passed" : "script failed");
    page.holding = page.hold;
    page.lastTime = -1;
}

// In script mode with the worker decoding, the script goes on only once the worker has loaded and
// every picture handed to it is back: its answers come between the page's callbacks, whenever the
// browser gets to them, so only this wait makes each run step the same frames with the same
// pictures. A frame hands over what its scene wants, so a few frames a scene wait, outside the
// frames' time. A worker that does not answer is given up, with one line.
bool framesMayRun() {
    // A pack on its way holds the script's frames too: what arrived before a frame is then the
    // same in every run, as are the pictures decoded ahead from it.
    if (eng::Packs::shared().fetching()) return false;
    if (!page.waitForWorker) return true;
    if (!mp_worker_loading() && eng::TextureCache::shared().runningDecodes() == 0) {
        page.waitingSince = -1;
        return true;
    }
    const double now = emscripten_get_now();
    if (page.waitingSince < 0) page.waitingSince = now;
    if (now - page.waitingSince < kWorkerPatienceMs) return false;
    eng::log("pictures: the decoder worker has not answered for %.0f s; the script goes on without waiting for it",
             kWorkerPatienceMs / 1000);
    page.waitForWorker = false;
    return true;
}

void runScriptSlice() {
    const double start = emscripten_get_now();
    bool failed = false;
    bool ended = false;
    // Between any two frames of a command, so even `wait 1000000` gives the browser its turn; and
    // a change waiting for its pack holds the script until it opens (the frames a one-step
    // command asked for meanwhile are owed, then stepped).
    auto busy = [] { return sceneChangeWaiting() || page.driver->owedFrames() > 0; };
    auto more = [start] {
        return emscripten_get_now() - start < kSliceMs && !Stage::shared().hasEnded() && !sceneChangeWaiting() &&
               framesMayRun();
    };
    while ((page.nextCommand < page.driver->commandCount() || busy()) && emscripten_get_now() - start < kSliceMs &&
           framesMayRun()) {
        if (sceneChangeWaiting()) break;
        if (page.driver->owedFrames() > 0) {
            page.driver->stepOwedFrames();
            continue;
        }
        const auto progress = page.driver->advance(page.nextCommand, more);
        if (progress == ScriptDriver::Progress::Failed) {
            failed = true;
            break;
        }
        if (progress == ScriptDriver::Progress::Done) ++page.nextCommand;
        // The game ended itself: as the headless host's process, the script stops there.
        if ((ended = Stage::shared().hasEnded())) break;
        if (progress == ScriptDriver::Progress::Paused) break;
    }
    if (page.gl) page.gl->drawPendingFrame();
    if (ended) {
        finishScript(!failed && page.exitStatus == 0);
        page.holding = true;
        return;
    }
    if (failed || (page.nextCommand >= page.driver->commandCount() && !busy())) finishScript(!failed);
}

EM_BOOL onFrame(double time, void*) {
    auto& stage = Stage::shared();
    if (page.contextLost) {
        page.lastTime = -1;
        return EM_TRUE;
    }
    if (page.scripted) {
        runScriptSlice();
    } else if (page.holding || page.frozen()) {
        stage.draw();
        if (page.held && !page.heldShown) {
            // The same picture as the loading screen's is on the canvas: the play button may show.
            page.heldShown = true;
            mp_page_held();
        }
    } else {
        const double dt = page.lastTime < 0 ? stage.animationInterval() : (time - page.lastTime) / 1000.0;
        // A tab that slept must not fast-forward the game.
        stage.step(float(std::clamp(dt, 0.0, 0.1)));
    }
    page.lastTime = time;
    mp_page_set_frames(double(stage.frameCount()));
    if (stage.hasEnded() && !page.scripted && !page.holding) {
        // Only something other than the exit popup's yes (which shows the end screen) ends it.
        eng::log("web: the game ended (status %d); reload the page to play again", page.exitStatus);
        return EM_FALSE;
    }
    return EM_TRUE;
}

bool makeContext(const eng::ContextAttributes& want) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    // A screen shows no alpha: where the game erases, the page must not show through.
    attrs.alpha = EM_FALSE;
    attrs.depth = want.depth > 0;
    attrs.stencil = want.stencil > 0;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_TRUE;
    attrs.preserveDrawingBuffer = EM_FALSE;
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    page.context = emscripten_webgl_create_context(kCanvas, &attrs);
    if (page.context <= 0) {
        eng::log("web: this browser gives no WebGL context (%d)", int(page.context));
        return false;
    }
    emscripten_webgl_make_context_current(page.context);
    return true;
}

void installEvents() {
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onResize);
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_FALSE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_FALSE, onTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_FALSE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_FALSE, onTouch);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, onMouse);
    // Moves and the release are followed outside the canvas too, as a finger would be.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKey);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, onContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_FALSE, onContextRestored);
    // The back button's trap wants a gesture (an entry pushed without one is skipped by the
    // browser's back): held, it is set at the start tap.
    if (!page.held) mp_page_catch_back();
    mp_page_catch_leave();
}

// The launch every host runs (app/launch.h): the context is made with the game's attributes, then
// the canvas's size goes to the view and launch finishes.
bool launch() {
    LaunchPlan plan;
    plan.makeSurface = [](const eng::ContextAttributes& attrs) -> std::optional<eng::Size> {
        if (!makeContext(attrs)) return std::nullopt;
        page.renderer = eng::createGLRenderer();
        if (!page.renderer) {
            eng::log("web: the renderer could not be built; see the GL lines above");
            return std::nullopt;
        }
        page.gl = static_cast<eng::GLRenderer*>(page.renderer.get());
        Stage::shared().setRenderer(page.renderer.get());
        if (auto sound = eng::createWebAudio()) eng::setAudio(std::move(sound));
        // Scripted frames are drawn once a slice, just before the page shows them.
        if (page.scripted) page.gl->setDeferredFrames(true);
        return fitCanvas();
    };
    switch (launchGame(std::move(plan))) {
        case LaunchResult::Launched: return true;
        case LaunchResult::NoApplication: eng::log("web: the game made no application object"); return false;
        case LaunchResult::NoSurface: return false;  // said where it failed
        case LaunchResult::NotFinished: eng::log("web: the game did not finish launching"); return false;
    }
    return false;
}

}  // namespace

// --- test hooks (index.html wraps them in window.mandaporaTest) ---

extern "C" EMSCRIPTEN_KEEPALIVE const char* mp_web_running_scene() {
    static std::string name;
    name.clear();
    eng::Scene* s = Stage::shared().runningScene();
    if (s) name = s->children().empty() ? s->className() : s->children().front()->className();
    return name.c_str();
}

// A design point to CSS pixels of the canvas (index.html adds the canvas's place in the page).
extern "C" EMSCRIPTEN_KEEPALIVE double mp_web_design_to_css(double x, double y, int axis) {
    const eng::Vec2 w = Stage::shared().designToWindow({float(x), float(y)});
    return (axis == 0 ? w.x : w.y) / page.pixelRatio;
}

// One of the driver's expectations (`expect touchable`, `expect node NAME actions = 0`, ...)
// against the live game, so a test waits on the game's own state rather than on the clock: ""
// when it holds, else what failed. Only expectations: anything else would step the game.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mp_web_check(const char* line) {
    static std::string failure;
    const std::string text = line ? line : "";
    if (text.rfind("expect ", 0) != 0) {
        failure = "only expectations are checked live: " + text;
        return failure.c_str();
    }
    ScriptDriver check("check");
    std::ostringstream quiet;
    check.setOutput(&quiet, &quiet);
    if (!check.parse(text) || check.commandCount() != 1) {
        failure = check.message().empty() ? "not one expectation: " + text : check.message();
        return failure.c_str();
    }
    failure = check.runCommand(0) ? "" : check.message();
    return failure.c_str();
}

// Where a script's tapnode (own 0) or dragnode (own 1: x, y in the node's coordinates) would
// touch node NAME of the running scene, in design points (axis 0 x, 1 y); NaN without the node.
extern "C" EMSCRIPTEN_KEEPALIVE double mp_web_node_point(const char* name, int own, double x, double y, int axis) {
    const eng::Vec2 local{float(x), float(y)};
    eng::Vec2 at;
    if (!ScriptDriver::nodePoint(name ? name : "", own ? &local : nullptr, at)) return std::nan("");
    return axis == 0 ? at.x : at.y;
}

// How many packs are not in yet (0 without packs).
extern "C" EMSCRIPTEN_KEEPALIVE int mp_web_packs_missing() {
    const auto& packs = eng::Packs::shared();
    int missing = 0;
    for (size_t i = 0; i < packs.packs().size(); ++i)
        if (packs.state(int(i)) != eng::Packs::State::Arrived) ++missing;
    return missing;
}

// Script mode: the commands run to their end (which 1) or the script's count (which 0); 0 without
// a script. A script that stopped early (the game ended itself, a failure) has run fewer.
extern "C" EMSCRIPTEN_KEEPALIVE int mp_web_script_commands(int which) {
    if (!page.driver) return 0;
    return int(which == 1 ? page.nextCommand : page.driver->commandCount());
}

extern "C" EMSCRIPTEN_KEEPALIVE int mp_web_paused() { return Stage::shared().isPaused() ? 1 : 0; }

// Seconds of game time stepped so far: what the scenes' delays count in.
extern "C" EMSCRIPTEN_KEEPALIVE double mp_web_game_time() { return Stage::shared().time(); }
extern "C" EMSCRIPTEN_KEEPALIVE void mp_web_leaving() { keepWhatWasSaved(); }

extern "C" EMSCRIPTEN_KEEPALIVE void mp_web_back() {
    if (page.frozen()) return;
    auto& input = Stage::shared().input();
    input.keyPressed(eng::KeyCode::Back);
    input.keyReleased(eng::KeyCode::Back);
}

// The page's picture asking to turn the phone (hosts/web/page/page_ui.js) is up or gone: the game
// waits behind it as in the background, and goes on from where it was.
extern "C" EMSCRIPTEN_KEEPALIVE void mp_web_set_waiting(int waiting) {
    if (page.waiting == bool(waiting) || page.scripted) return;
    page.waiting = waiting;
    if (waiting) {
        page.mouseDown = false;
        enterBackground();
    } else {
        enterForeground();
        page.lastTime = -1;
    }
}

// The start tap (the loading screen's play button, inside its gesture): the game goes on from
// its first frame, the splash's time counted from here.
extern "C" EMSCRIPTEN_KEEPALIVE void mp_web_start() {
    if (!page.held) return;
    page.held = false;
    page.lastTime = -1;
    mp_page_catch_back();
}

int main() {
    HostOptions options;
    options.assetDir = "/assets";
    options.dataDir = "/data";
    options.program = "mandapora";
    std::string value;
    if (query("seed", value)) {
        char* end = nullptr;
        const unsigned long long seed = std::strtoull(value.c_str(), &end, 10);
        if (value.empty() || *end || seed > 0xffffffffULL) {
            std::fprintf(stderr, "mandapora: seed wants an unsigned 32-bit number, got %s\n", value.c_str());
        } else {
            options.seed = uint32_t(seed);
            options.seedGiven = true;
        }
    }
    std::string scriptName;
    page.scripted = query("script", scriptName) && !scriptName.empty();
    page.hold = query("hold", value) && value != "0";
    // ?verbose=1: the log's details too (touch ends, advert calls), as --verbose natively.
    eng::setLogVerbose(query("verbose", value) && value != "0");

    // Every scene change and whether it waited for its pack, for the test hook.
    mp_page_add_test_hooks();
    watchSceneChanges([](const std::string& cls, SceneChange what) { mp_page_scene_change(cls.c_str(), int(what)); });
    if (page.scripted) {
        page.driver = std::make_unique<ScriptDriver>(scriptName);
        page.driver->setFrameHold(sceneChangeWaiting);
        // The page's scratch folder, never the saved data.
        page.driver->confineShots("/tmp/");
        if (!page.driver->load(kScriptCopy)) {
            std::fprintf(stderr, "%s\n", page.driver->message().c_str());
            std::printf("mandapora: script failed\n");
            std::fflush(stdout);
            mp_page_set_status("script failed");
            return 0;
        }
    }
    // Pictures wanted ahead decode in the browser's worker once it has loaded; ?decoder=0 decodes
    // them in the frames, one a frame. The picture writer's saves are encoded there either way.
    const bool workerDecodes = !query("decoder", value) || value != "0";
    mp_decoder_start(workerDecodes ? 1 : 0);
    page.waitForWorker = page.scripted && workerDecodes;
    if (!prepareEngine(options)) {
        mp_page_set_status("failed");
        return 0;
    }
    // A page cannot end its process. A script ends as the headless host's process would: the
    // game's end is noted and the loop stops. In play the page is asked to leave, and the game's
    // end screen shows where it cannot.
    if (page.scripted) {
        ExitPopup::terminateProcess = [](int status) { page.exitStatus = status; };
    } else {
        ExitPopup::processEnds = false;
        ExitPopup::terminateProcess = [](int status) {
            page.exitStatus = status;
            mp_page_leave();
        };
    }
    eng::jni::installWebActivity(kActivitySettings, page.scripted, [] { return page.scripted; });
    eng::installWebStorage();
    eng::installWebPacks();
    if (page.scripted && query("frametimes", value) && value != "0") frametimes::start(kFrameTimes);

    page.held = !page.scripted && mp_page_hold_for_tap();
    if (!launch()) {
        mp_page_set_status("failed");
        return 0;
    }
    installEvents();
    mp_page_set_status("running");
    emscripten_request_animation_frame_loop(onFrame, nullptr);
    return 0;
}
