#pragma once
// The script driver of the headless host: one command a line, '#' starts a comment. Coordinates
// are design points of the window, origin lower left. Exit codes: 0 every expect held, 1 the first
// command that failed (printed as "FILE:LINE: what failed"), 2 a line that cannot be parsed.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/base/geometry.h"

namespace eng {
class Node;
}

class ScriptDriver {
public:
    // name is what messages call the script (its path).
    explicit ScriptDriver(std::string name);
    // Reads and parses the whole script. False (message() says why) when the file cannot be read or
    // a line cannot be parsed: exit code 2.
    bool load(const std::string& path);
    bool parse(const std::string& text);
    // Runs every command on the engine's stage: 0, or 1 at the first failure.
    int run();
    // One whole command: false when it failed, its message printed as run() prints it.
    size_t commandCount() const { return commands_.size(); }
    bool runCommand(size_t index);
    // For a host that must hand control back to the browser at least once an animation frame
    // (the page): runs command index, or goes on with it, until it ends or more() says no
    // between two of its frames (a wait of a million seconds, a long drag, a monkey's events).
    enum class Progress { Done, Failed, Paused };
    Progress advance(size_t index, const std::function<bool()>& more);
    // shot may write only inside folder (the page's scratch folder, so a script never writes
    // over the saved data); unset, anywhere.
    void confineShots(std::string folder) { shotFolder_ = std::move(folder); }
    const std::string& message() const { return message_; }
    // While hold() is true the frames the commands ask for are owed instead of stepped (the page
    // waiting for a scene's pack, which it cannot wait for inside a command); the host steps
    // them once it is false, before the next command. No hold: every frame steps at once.
    void setFrameHold(std::function<bool()> hold) { hold_ = std::move(hold); }
    long owedFrames() const { return owed_; }
    void stepOwedFrames();
    // Where dump and state print (stdout by default) and where failures go (stderr).
    void setOutput(std::ostream* out, std::ostream* err);

    // Where tapnode (own null: the centre of its box) and dragnode (a point in its own
    // coordinates) touch the running scene's node NAME, in design points of the window, so a
    // live test touches where a script would. False when there is no such node.
    static bool nodePoint(const std::string& name, const eng::Vec2* own, eng::Vec2& out);

    // The lines logged since the driver was made count for expect log.
    size_t logStart() const { return logStart_; }

    struct Command {
        int line = 0;
        std::string text;  // the line without its comment
        std::string op;    // "wait", "tap", "expect node", ...
        std::vector<std::string> words;
        std::vector<double> numbers;
        std::vector<eng::Vec2> points;
        int index = -1;  // NAME[I]
        std::string name, prop, cmp, value;
    };

private:
    enum class Unit { More, Done, Failed };
    using Steps = std::function<Unit(std::string& failure)>;
    bool parseLine(int line, const std::string& raw);
    // The command as a series of steps of a frame or so each (one step for most).
    Steps start(const Command& c);
    bool execute(const Command& c, std::string& failure);
    void frame();
    void touch(int phase, eng::Vec2 designPoint);
    eng::Node* find(const std::string& name) const;
    std::string dumpLine(eng::Node* n, int depth) const;
    void dumpTree(eng::Node* n, int depth) const;

    std::string name_;
    std::string message_;
    std::vector<Command> commands_;
    std::ostream* out_;
    std::ostream* err_;
    size_t logStart_ = 0;
    std::string shotFolder_;
    size_t activeIndex_ = SIZE_MAX;  // the command under way in advance(), and its steps
    Steps active_;
    std::function<bool()> hold_;
    long owed_ = 0;
};
