/*
 * Keeps two process-wide tables behind static functions: scenes by name, each a factory with its
 * facts, and state variables by name, each a typed pointer to storage owned elsewhere.
 * Registration fills the tables and lookups read them. StateRegistry's get and set share one check
 * of name and index, then read or write straight through the pointer, so a registered variable
 * must outlive every later access to it.
 */
#include "engine/base/registry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace eng {
namespace {
struct SceneEntry {
    SceneFactory factory;
    SceneFacts facts;
};
// Built on first use, so registrars running before main in other files find it ready in whatever
// order they run; never destroyed, so it also outlasts static destructors.
std::map<std::string, SceneEntry>& scenes() {
    static auto* m = new std::map<std::string, SceneEntry>;
    return *m;
}

struct StateVar {
    enum Kind { Int, UInt, Bool } kind;
    void* ptr;
    int count;  // -1 scalar
};
struct StateVars {
    std::vector<std::string> order;
    std::map<std::string, StateVar> vars;
};
StateVars& states() {
    static auto* s = new StateVars;
    return *s;
}
// A name registered again takes the new pointer and kind but keeps its first place in the order,
// so it is listed once.
void addState(const std::string& name, StateVar v) {
    auto& s = states();
    if (!s.vars.count(name)) s.order.push_back(name);
    s.vars[name] = v;
}
const StateVar* findState(const std::string& name, int index) {
    auto& s = states();
    auto it = s.vars.find(name);
    if (it == s.vars.end()) return nullptr;
    const StateVar& v = it->second;
    // A scalar answers to index -1 or 0. An array needs an index in its range: with count 3, 0 to
    // 2 pass, while -1 and 3 give null.
    if (v.count < 0 ? index != -1 && index != 0 : index < 0 || index >= v.count) return nullptr;
    return &v;
}
double readState(const StateVar& v, int i) {
    switch (v.kind) {
        case StateVar::Int: return static_cast<int32_t*>(v.ptr)[i];
        case StateVar::UInt: return static_cast<uint32_t*>(v.ptr)[i];
        case StateVar::Bool: return static_cast<bool*>(v.ptr)[i] ? 1 : 0;
    }
    return 0;
}
std::string formatNumber(double d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", d);
    return buf;
}
}  // namespace

void SceneRegistry::add(const std::string& name, SceneFactory factory, SceneFacts facts) {
    scenes()[name] = {std::move(factory), std::move(facts)};
}

std::shared_ptr<Scene> SceneRegistry::create(const std::string& name) {
    auto it = scenes().find(name);
    if (it == scenes().end()) return nullptr;
    return it->second.factory();
}

bool SceneRegistry::has(const std::string& name) { return scenes().count(name) != 0; }

std::vector<std::string> SceneRegistry::names() {
    std::vector<std::string> out;
    for (const auto& [name, entry] : scenes()) out.push_back(name);
    return out;
}

const SceneFacts* SceneRegistry::facts(const std::string& name) {
    auto it = scenes().find(name);
    return it == scenes().end() ? nullptr : &it->second.facts;
}

std::string SceneRegistry::sceneOfLevel(int level) {
    // Scenes without a level hold 0, so without this check asking for 0 would return one of them.
    if (level < 1) return "";
    for (const auto& [name, entry] : scenes())
        if (entry.facts.level == level) return name;
    return "";
}

// The highest level stated, not the number of scenes stating one: levels 1, 2 and 5 give 5.
int SceneRegistry::levelCount() {
    int highest = 0;
    for (const auto& [name, entry] : scenes()) highest = std::max(highest, entry.facts.level);
    return highest;
}

void StateRegistry::addInt(const std::string& name, int32_t* value, int count) {
    // A single element is kept as a scalar, so describe prints it without brackets and count
    // returns -1.
    addState(name, {StateVar::Int, value, count == 1 ? -1 : count});
}
void StateRegistry::addUInt(const std::string& name, uint32_t* value) { addState(name, {StateVar::UInt, value, -1}); }
void StateRegistry::addBool(const std::string& name, bool* value) { addState(name, {StateVar::Bool, value, -1}); }

bool StateRegistry::get(const std::string& name, int index, double& out) {
    const StateVar* v = findState(name, index);
    if (!v) return false;
    out = readState(*v, index < 0 ? 0 : index);
    return true;
}

bool StateRegistry::set(const std::string& name, int index, double value) {
    const StateVar* v = findState(name, index);
    if (!v) return false;
    const int i = index < 0 ? 0 : index;
    switch (v->kind) {
        case StateVar::Int:
            // Tested before the cast, which is undefined outside the type's range: 2147483647
            // passes, 2147483648 and 1.5 are refused, and NaN fails the first test because it
            // equals nothing.
            if (value != std::floor(value) || value < INT32_MIN || value > INT32_MAX) return false;
            static_cast<int32_t*>(v->ptr)[i] = int32_t(value);
            break;
        case StateVar::UInt:
            if (value != std::floor(value) || value < 0 || value > UINT32_MAX) return false;
            static_cast<uint32_t*>(v->ptr)[i] = uint32_t(value);
            break;
        case StateVar::Bool:
            if (value != 0 && value != 1) return false;
            static_cast<bool*>(v->ptr)[i] = value == 1;
            break;
    }
    return true;
}

std::vector<std::string> StateRegistry::describe() {
    std::vector<std::string> out;
    auto& s = states();
    for (const auto& name : s.order) {
        const StateVar& v = s.vars.at(name);
        std::string line = name + " = ";
        if (v.count < 0) {
            line += formatNumber(readState(v, 0));
        } else {
            line += "[";
            for (int i = 0; i < v.count; ++i) line += (i ? ", " : "") + formatNumber(readState(v, i));
            line += "]";
        }
        out.push_back(std::move(line));
    }
    return out;
}

std::vector<std::string> StateRegistry::names() { return states().order; }

int StateRegistry::count(const std::string& name) {
    auto& s = states();
    auto it = s.vars.find(name);
    if (it == s.vars.end()) return 0;
    return it->second.count;
}

}  // namespace eng
