#pragma once
// What the stage and the dispatcher keep per node: running actions, pending timers, the update
// flag, and the node's slot in the stage's list of nodes with work to do.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/action/action.h"
#include "engine/scene/node.h"

namespace eng {

struct Node::Internals {
    struct ActionEntry {
        ActionRef action;
        uint64_t stamp;  // frame it was started in: it first counts in the frame after
        bool dead;
    };
    struct TimerEntry {
        std::string key;
        std::function<void()> fn;
        double remaining;
        uint64_t stamp;
        bool dead;
    };
    std::vector<ActionEntry> actions;
    int liveActions = 0;
    std::vector<TimerEntry> timers;
    int liveTimers = 0;
    bool wantsUpdate = false;
    uint64_t updateStamp = 0;
    int slot = -1;         // index in the stage's list, -1 when not listed
    bool entered = false;  // between onEnter and onExit
    bool stepping = false; // the stage is stepping this node's actions or timers

    bool hasWork() const { return liveActions > 0 || liveTimers > 0 || wantsUpdate; }
    void compactActions() {
        if (int(actions.size()) == liveActions) return;
        std::erase_if(actions, [](const ActionEntry& e) { return e.dead; });
    }
    void compactTimers() {
        if (int(timers.size()) == liveTimers) return;
        std::erase_if(timers, [](const TimerEntry& e) { return e.dead; });
    }
};

}  // namespace eng
