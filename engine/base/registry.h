#pragma once
// What the game makes known to the hosts and the driver: its scene classes by name and its
// process-wide state variables.
//
// Each scene states its facts where it registers: its level on the level map, the scene it leads
// on to, where leaving it goes and the pictures it shows first. The level map, the routes and the
// prefetch of what follows all read these facts, so a scene is described in one place.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace eng {

class Scene;

using SceneFactory = std::function<std::shared_ptr<Scene>()>;

// The scene a scene leads on to: a class name, or where the player chooses, the likely choice read
// from the game state when asked (the level map: the level played last).
class NextScene {
public:
    NextScene() = default;
    NextScene(const char* name) : name_(name ? name : "") {}
    template <class F, class = std::enable_if_t<std::is_invocable_r_v<std::string, F&>>>
    NextScene(F choose) : choose_(std::move(choose)) {}
    std::string operator()() const { return choose_ ? choose_() : name_; }

private:
    std::string name_;
    std::function<std::string()> choose_;
};

using PictureList = std::function<std::vector<std::string>()>;

struct SceneFacts {
    int level = 0;      // its button on the level map, from 1; 0 for none
    NextScene next{};   // "" for none
    std::string back{}; // where its home button and back key lead; "" for none
    // The pictures it loads while it is built and in its first seconds, numbered from the game
    // state at the time of asking (the choices made so far).
    PictureList pictures{};
};

class SceneRegistry {
public:
    static void add(const std::string& name, SceneFactory factory, SceneFacts facts = {});
    // Null when the class is not registered.
    static std::shared_ptr<Scene> create(const std::string& name);
    static bool has(const std::string& name);
    static std::vector<std::string> names();
    // Null when the class is not registered.
    static const SceneFacts* facts(const std::string& name);
    // The class that states this level ("" for none) and the highest level any class states.
    static std::string sceneOfLevel(int level);
    static int levelCount();
};

// Registers a scene class at load time, in the scene's own file:
//   ENG_REGISTER_SCENE(SplashScreen, {.next = "MainScreen", .pictures = splashPictures});
struct SceneRegistrar {
    SceneRegistrar(const char* name, SceneFactory factory, SceneFacts facts) {
        SceneRegistry::add(name, std::move(factory), std::move(facts));
    }
};
#define ENG_REGISTER_SCENE(Class, ...)                                                          \
    static ::eng::SceneRegistrar Class##_registrar_(#Class, [] { return Class::createScene(); }, \
                                                    ::eng::SceneFacts(__VA_ARGS__))

// A state variable seen by the driver's set/state/expect state. Arrays are indexed NAME[I].
class StateRegistry {
public:
    static void addInt(const std::string& name, int32_t* value, int count = 1);
    static void addUInt(const std::string& name, uint32_t* value);
    static void addBool(const std::string& name, bool* value);
    // False when the name or index is unknown.
    static bool get(const std::string& name, int index, double& out);
    static bool set(const std::string& name, int index, double value);
    // "name = v" or "name = [v0, v1, ...]" per variable, in registration order.
    static std::vector<std::string> describe();
    // -1 for a scalar, else the element count; 0 when unknown.
    static int count(const std::string& name);
    // Every variable's name, in registration order.
    static std::vector<std::string> names();
};

}  // namespace eng
