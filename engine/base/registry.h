#pragma once
// What the game makes known to the hosts and the driver: its scene classes by name and its
// process-wide state variables.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Scene;

using SceneFactory = std::function<std::shared_ptr<Scene>()>;

class SceneRegistry {
public:
    static void add(const std::string& name, SceneFactory factory);
    // Null when the class is not registered.
    static std::shared_ptr<Scene> create(const std::string& name);
    static bool has(const std::string& name);
    static std::vector<std::string> names();
};

// Registers a scene class at load time: SCENE_CLASS(girl_dressup) in the scene's own file.
struct SceneRegistrar {
    SceneRegistrar(const char* name, SceneFactory factory) { SceneRegistry::add(name, std::move(factory)); }
};
#define ENG_REGISTER_SCENE(Class) \
    static ::eng::SceneRegistrar Class##_registrar_(#Class, [] { return Class::createScene(); })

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
