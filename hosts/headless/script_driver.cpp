/*
 * Turns a script's text into checked commands, then plays them in order against the shared stage.
 * Parsing converts names, numbers and points into each command, so the playing half indexes them
 * without checking again. To play a command, advance asks start for a closure and calls it until
 * it reports Done or Failed; longer commands report More between steps, and a caller may pause
 * there. Apart from the monkey, which steps the stage itself, frames pass through one method that
 * steps the stage or, under a hold, counts a frame owed. The first failure leaves its reason in
 * message_ and ends the run.
 */
#include "hosts/headless/script_driver.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

#include "app/pack_gate.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/packs.h"
#include "engine/base/random.h"
#include "engine/base/registry.h"
#include "engine/input/input.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/scene/stage.h"
#include "hosts/headless/frame_times.h"
#include "hosts/headless/monkey.h"
#include "hosts/host_common.h"

using eng::Node;
using eng::Stage;
using eng::Vec2;

namespace {
constexpr float kFrame = 1.0f / 60.0f;
// Two values this close count as equal, so positions that went through float arithmetic still
// match what a script writes.
constexpr double kEqual = 0.01;

// Splits at runs of white space, so no word is ever empty and a blank line gives an empty list,
// which parseLine skips.
std::vector<std::string> split(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// Takes the string only when all of it is one finite number: "12px" leaves text behind, "1e999"
// overflows into errno, and "inf" parses but is not finite.
bool number(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an older error would otherwise
    // refuse a good number.
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

bool isOp(const std::string& s) { return s == "=" || s == "!=" || s == "<" || s == "<=" || s == ">" || s == ">="; }

// The tolerance applies to every operator: 1.005 against 1.01 satisfies =, <= and >=, but neither
// < nor >. The last line serves >=, the one operator left, since the parser admits only what isOp
// knows.
bool compare(double a, const std::string& op, double b) {
    const bool eq = std::fabs(a - b) <= kEqual;
    if (op == "=") return eq;
    if (op == "!=") return !eq;
    if (op == "<") return a < b && !eq;
    if (op == "<=") return a < b || eq;
    if (op == ">") return a > b && !eq;
    return a > b || eq;
}

// Two decimals with the idle zeros removed: 1.50 becomes 1.5. The stripping stops at the point, so
// 100.00 becomes 100 and not 1.
std::string fmt(double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    // A tiny negative such as -0.001 prints as -0.00 and is stripped to -0; dumps and messages
    // show it as 0.
    if (s == "-0") s = "0";
    return s;
}

// NAME or NAME[I].
bool nameIndex(const std::string& s, std::string& name, int& index) {
    // -1 marks a bare name; a bracketed index is 0 or more, and later code tells the two apart by
    // that sign.
    index = -1;
    const auto open = s.find('[');
    if (open == std::string::npos) {
        name = s;
        return !s.empty();
    }
    // Refuses an index without a name, "[3]", and a bracket left open or followed by more text,
    // "a[3" or "a[3]b".
    if (open == 0 || s.back() != ']') return false;
    double d = 0;
    // For "lives[3]" open is 5 and the size 8, so one character from position 6 is read: "3".
    // Empty brackets fail in number, 1.5 fails the floor test, and the upper limit keeps the
    // conversion to int in range.
    if (!number(s.substr(open + 1, s.size() - open - 2), d) || d < 0 || d != std::floor(d) || d > 1e6) return false;
    name = s.substr(0, open);
    index = int(d);
    return true;
}

// Splits at the first comma, so "1,2,3" fails because "2,3" is no number. The point has to be a
// single word: "10, 20" reaches the parser as two.
bool point(const std::string& s, Vec2& p) {
    const auto comma = s.find(',');
    double x = 0, y = 0;
    if (comma == std::string::npos || !number(s.substr(0, comma), x) || !number(s.substr(comma + 1), y)) return false;
    p = {float(x), float(y)};
    return true;
}

// WxH in whole numbers, as in 768x1024; zero passes, while negatives and fractions do not.
bool size(const std::string& s, int& w, int& h) {
    const auto x = s.find('x');
    double a = 0, b = 0;
    if (x == std::string::npos || !number(s.substr(0, x), a) || !number(s.substr(x + 1), b)) return false;
    if (a < 0 || b < 0 || a != std::floor(a) || b != std::floor(b)) return false;
    w = int(a);
    h = int(b);
    return true;
}

// Must agree with the property chain in execute: a name added only here would parse, then be
// compared as 0, the value that chain starts from.
const char* const kProps[] = {"x", "y", "scaleX", "scaleY", "rotation", "opacity", "visible", "tag", "actions", "children", "picture"};
}  // namespace

// The log position is taken at construction, so log expectations also see lines logged between
// here and the first command, such as those of the game's start-up when the driver is built before
// it.
ScriptDriver::ScriptDriver(std::string name)
    : name_(std::move(name)), out_(&std::cout), err_(&std::cerr), logStart_(eng::logLineCount()) {}

// Null goes back to the standard stream. Only the pointers are kept, so the streams must outlive
// their use here.
void ScriptDriver::setOutput(std::ostream* out, std::ostream* err) {
    out_ = out ? out : &std::cout;
    err_ = err ? err : &std::cerr;
}

// The path is used for reading only; messages carry name_, given at construction.
bool ScriptDriver::load(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!eng::Files::readFile(path, bytes)) {
        message_ = name_ + ": cannot read the script";
        return false;
    }
    return parse(std::string(bytes.begin(), bytes.end()));
}

// A new parse replaces the old commands. On failure the commands of the lines before the bad one
// stay in the list, so the result must be checked before run.
bool ScriptDriver::parse(const std::string& text) {
    commands_.clear();
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        // Blank and comment lines count too, so the number in a message is the one an editor
        // shows.
        ++line;
        if (!parseLine(line, raw)) return false;
    }
    return true;
}

// Appends one command, or none for a blank or comment line, which is still a success. Word counts
// are tested before words are read, and each && chain relies on that order.
bool ScriptDriver::parseLine(int line, const std::string& raw) {
    // Everything from the first # is dropped, even inside the text of a log expectation. Without a
    // # find gives npos, and substr then keeps the whole line.
    std::string text = raw.substr(0, raw.find('#'));
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) text.pop_back();
    auto w = split(text);
    if (w.empty()) return true;
    const auto bad = [&](const std::string& why) {
        message_ = name_ + ":" + std::to_string(line) + ": cannot parse '" + text + "': " + why;
        return false;
    };
    Command c;
    c.line = line;
    // The line without its indentation serves failure messages and is also what rest cuts the log
    // text from. At least one word exists here, so the search finds a start.
    c.text = text.substr(text.find_first_not_of(" \t"));
    c.words = w;
    c.op = w[0];
    const size_t n = w.size() - 1;
    // Appends to c.numbers, so positions there follow the order of the calls: for monkey the event
    // count is 0 and the seed 1. It does not check that the words exist; the callers compare n
    // first.
    auto nums = [&](size_t from, size_t count) {
        for (size_t i = from; i < from + count; ++i) {
            double d = 0;
            if (!number(w[i], d)) return false;
            c.numbers.push_back(d);
        }
        return true;
    };
    const std::string& op = c.op;
    if (op == "wait") {
        if (n != 1 || !nums(1, 1) || c.numbers[0] < 0) return bad("wait wants seconds, 0 or more");
    } else if (op == "down" || op == "move" || op == "up" || op == "tap") {
        if (n != 2 || !nums(1, 2)) return bad(op + " wants X Y");
    } else if (op == "drag") {
        if ((n != 4 && n != 5) || !nums(1, n)) return bad("drag wants X1 Y1 X2 Y2 [N]");
        // The limit bounds the list of points that start builds for the whole drag in advance.
        if (n == 5 && (c.numbers[4] < 1 || c.numbers[4] != std::floor(c.numbers[4]) || c.numbers[4] > 100000))
            return bad("drag's N must be a whole number of moves, 1 or more");
    } else if (op == "tapnode" || op == "downnode") {
        if (n != 1) return bad(op + " wants NAME");
        c.name = w[1];
    } else if (op == "dragnode") {
        // Two points at least, so that the stroke has a place to go down and another to lift.
        if (n < 3) return bad("dragnode wants NAME and two or more points X,Y");
        c.name = w[1];
        for (size_t i = 2; i < w.size(); ++i) {
            Vec2 p;
            if (!point(w[i], p)) return bad("'" + w[i] + "' is not a point X,Y");
            c.points.push_back(p);
        }
    } else if (op == "key") {
        if (n != 1 || w[1] != "back") return bad("the only key is back");
    } else if (op == "background" || op == "foreground" || op == "dump" || op == "state") {
        if (n != 0) return bad(op + " takes nothing more");
    } else if (op == "go") {
        if (n != 1) return bad("go wants CLASS");
        c.name = w[1];
    } else if (op == "set") {
        if (n != 2 || !nameIndex(w[1], c.name, c.index) || !nums(2, 1)) return bad("set wants NAME[ [I]] VALUE");
    } else if (op == "monkey") {
        // monkey N [--seed S]
        if ((n != 1 && n != 3) || !nums(1, 1) || c.numbers[0] < 1 || c.numbers[0] != std::floor(c.numbers[0]) ||
            c.numbers[0] > 1e9 || (n == 3 && (w[2] != "--seed" || !nums(3, 1) || c.numbers[1] < 0 ||
                                              c.numbers[1] > 4294967295.0 || c.numbers[1] != std::floor(c.numbers[1]))))
            return bad("monkey wants N events [--seed S]");
    } else if (op == "shot") {
        if (n != 1) return bad("shot wants FILE");
        c.name = w[1];
    } else if (op == "expect") {
        if (n < 1) return bad("expect what?");
        const std::string& what = w[1];
        // Both words become one op, so execute can tell expectations apart by a single string. The
        // local op refers to c.op and changes with it.
        c.op = "expect " + what;
        // Text after "expect log " as written, inner spaces kept.
        auto rest = [&](size_t words) {
            // Steps over the given number of words and the blanks after them: for "expect log  a
            // b" and 2 it returns "a  b", with its inner blanks. When nothing follows, pos becomes
            // npos and the result is empty, which the callers refuse.
            size_t pos = 0;
            for (size_t i = 0; i < words; ++i) {
                pos = c.text.find_first_not_of(" \t", pos);
                pos = c.text.find_first_of(" \t", pos);
            }
            pos = c.text.find_first_not_of(" \t", pos);
            return pos == std::string::npos ? std::string() : c.text.substr(pos);
        };
        if (what == "scene") {
            if (n != 2) return bad("expect scene wants CLASS");
            c.name = w[2];
        } else if (what == "node") {
            if (n != 5) return bad("expect node wants NAME PROP OP VALUE");
            c.name = w[2];
            c.prop = w[3];
            c.cmp = w[4];
            c.value = w[5];
            bool known = false;
            for (const char* p : kProps) known = known || c.prop == p;
            if (!known) return bad("unknown property " + c.prop);
            if (!isOp(c.cmp)) return bad("unknown comparison " + c.cmp);
            // A picture is compared by name, so no number is stored for it; execute must finish
            // this property before it reads num[0].
            if (c.prop == "picture") {
                if (c.cmp != "=" && c.cmp != "!=") return bad("a picture compares with = or != only");
            } else if (!nums(5, 1)) {
                return bad("'" + c.value + "' is not a number");
            }
        } else if (what == "nonode") {
            if (n != 2) return bad("expect nonode wants NAME");
            c.name = w[2];
        } else if (what == "warmed" || what == "touchable") {
            if (n != 1) return bad("expect " + what + " takes nothing");
        } else if (what == "state") {
            if (n != 4 || !nameIndex(w[2], c.name, c.index)) return bad("expect state wants NAME[ [I]] OP VALUE");
            c.cmp = w[3];
            if (!isOp(c.cmp)) return bad("unknown comparison " + c.cmp);
            if (!nums(4, 1)) return bad("'" + w[4] + "' is not a number");
        } else if (what == "log" || what == "lognot") {
            c.value = rest(2);
            if (c.value.empty()) return bad("expect " + what + " wants TEXT");
        } else if (what == "logcount") {
            // Four words after expect: logcount, one or more of text, the operator and the count.
            if (n < 4) return bad("expect logcount wants TEXT OP N");
            // The operator and count are taken from the end, so the text between may itself
            // contain blanks or an operator.
            c.cmp = w[w.size() - 2];
            if (!isOp(c.cmp)) return bad("unknown comparison " + c.cmp);
            if (!nums(w.size() - 1, 1)) return bad("'" + w.back() + "' is not a number");
            std::string all = rest(2);
            // Drop " OP N" from the end.
            for (int k = 0; k < 2; ++k) {
                // Each turn removes the last word and the blanks before it: "lost life >= 2"
                // becomes "lost life >=", then "lost life".
                all = all.substr(0, all.find_last_of(" \t"));
                while (!all.empty() && (all.back() == ' ' || all.back() == '\t')) all.pop_back();
            }
            c.value = all;
        } else if (what == "file" || what == "nofile") {
            if (what == "file" ? (n != 2 && n != 3) : n != 2) return bad("expect " + what + " wants NAME");
            c.name = w[2];
            if (n == 3) {
                int fw = 0, fh = 0;
                if (!size(w[3], fw, fh)) return bad("'" + w[3] + "' is not a size WxH");
                // Two numbers here are the sign for execute to open the file as a PNG and compare
                // its size; without them it checks only that the file exists.
                c.numbers = {double(fw), double(fh)};
            }
        } else {
            return bad("unknown expectation " + what);
        }
    } else {
        return bad("unknown command " + op);
    }
    commands_.push_back(std::move(c));
    return true;
}

// The result is the host's exit code: 0 when every command passed, also for an empty script, and 1
// at the first failure, after which nothing more is played.
int ScriptDriver::run() {
    for (size_t i = 0; i < commands_.size(); ++i) {
        if (!runCommand(i)) return 1;
    }
    return 0;
}

// With a more that always agrees, advance cannot return Paused, so the command runs to its end in
// this one call.
bool ScriptDriver::runCommand(size_t index) { return advance(index, [] { return true; }) == Progress::Done; }

// Plays one command until it ends or more says to stop. After Paused the caller passes the same
// index again, and the kept closure goes on where it left off; a different index starts that
// command anew.
ScriptDriver::Progress ScriptDriver::advance(size_t index, const std::function<bool()>& more) {
    const Command& c = commands_[index];
    if (activeIndex_ != index) {
        activeIndex_ = index;
        active_ = start(c);
    }
    std::string failure;
    for (;;) {
        const Unit unit = active_(failure);
        // more is asked only when work is left, so a command that ends on its last allowed step is
        // reported as Done, not Paused.
        if (unit == Unit::More && more()) continue;
        if (unit == Unit::More) return Progress::Paused;
        // Forgetting the index lets the same command be started afresh later. Dropping the closure
        // releases what it held, such as a monkey run, whose destructor gives the exit handler
        // back.
        activeIndex_ = SIZE_MAX;
        active_ = nullptr;
        if (unit == Unit::Done) return Progress::Done;
        message_ = name_ + ":" + std::to_string(c.line) + ": " + c.text + ": " + failure;
        // Output already printed comes out ahead of the failure line when both streams end up in
        // the same place.
        std::cout.flush();
        *err_ << message_ << std::endl;
        return Progress::Failed;
    }
}

// Once one frame is owed, later ones are owed too, even if the hold has ended meanwhile; otherwise
// a new frame would overtake the ones still waiting.
void ScriptDriver::frame() {
    if (owed_ > 0 || (hold_ && hold_())) {
        ++owed_;
        return;
    }
    frametimes::step(kFrame);
}

// Pays the debt until it is gone or a hold returns, which a stepped frame may itself cause. It
// calls frametimes::step directly, because frame would see the remaining debt and add to it.
void ScriptDriver::stepOwedFrames() {
    while (owed_ > 0 && !(hold_ && hold_())) {
        --owed_;
        frametimes::step(kFrame);
    }
}

// phase: 0 down, 1 move, 2 up. One frame each.
void ScriptDriver::touch(int phase, Vec2 p) {
    auto& stage = Stage::shared();
    // Scripts speak in design points and the input in window positions; converting at each touch
    // follows the window's present shape.
    const Vec2 px = stage.designToWindow(p);
    if (phase == 0) stage.input().touchDown(px);
    if (phase == 1) stage.input().touchMove(px);
    if (phase == 2) stage.input().touchUp(px);
    frame();
}

// Null when no scene runs or no node has the name. The node belongs to the scene and may go in any
// frame, so callers take what they need before stepping.
Node* ScriptDriver::find(const std::string& name) const {
    Node* scene = Stage::shared().runningScene();
    return scene ? scene->findByName(name) : nullptr;
}

namespace {
// The centre of a node's box, through its parent's world transform: design points of the window.
Vec2 nodeCentre(Node* n) {
    // The box lies in the parent's space, hence the parent's transform and not the node's own; a
    // node without a parent is taken as it is.
    const Vec2 c = n->boundingBox().center();
    return n->parent() ? n->parent()->convertToWorldSpace(c) : c;
}
// Some running node has a touch listener switched on: a touch could reach the scene.
bool hasLiveTouchListener(Node* n) {
    // A node that is not running rules out its whole subtree, whatever listeners its children
    // have.
    if (!n->isRunning()) return false;
    for (const auto& l : n->touchListeners()) {
        if (l->isEnabled()) return true;
    }
    for (const auto& child : n->children()) {
        if (hasLiveTouchListener(child.get())) return true;
    }
    return false;
}
}  // namespace

// own is a point in the node's own space; null asks for the centre of its box. When the node is
// missing, out is left unchanged.
bool ScriptDriver::nodePoint(const std::string& name, const Vec2* own, Vec2& out) {
    Node* scene = Stage::shared().runningScene();
    Node* n = scene ? scene->findByName(name) : nullptr;
    if (!n) return false;
    out = own ? n->convertToWorldSpace(*own) : nodeCentre(n);
    return true;
}

// Prepares a command and returns the closure that advance calls step by step. Work outside the
// closures, such as finding the dragged node or choosing a seed, happens once, before the first
// step.
ScriptDriver::Steps ScriptDriver::start(const Command& c) {
    const auto& num = c.numbers;
    // An error found while preparing becomes a closure that fails on its first call, so advance
    // reports it in the same way as one found while playing.
    auto fail = [](std::string why) {
        return [why](std::string& failure) {
            failure = why;
            return Unit::Failed;
        };
    };
    if (c.op == "wait") {
        // Rounded to whole frames: 0.5 s is 30 frames and 0.01 s is 1, while 0.005 s rounds to 0
        // and ends without stepping any.
        long left = std::lround(num[0] * 60.0);
        return [this, left](std::string&) mutable {
            if (left > 0) {
                frame();
                --left;
            }
            return left > 0 ? Unit::More : Unit::Done;
        };
    }
    // A touch phase a step: down, the moves, up.
    auto strokes = [this](std::vector<Vec2> moves) {
        // The first point is the touch down, the last the lift and those between are moves, one
        // frame each. The list needs two points or more: a single one would go down and never
        // lift.
        size_t next = 0;
        return [this, moves = std::move(moves), next](std::string&) mutable {
            touch(next == 0 ? 0 : next + 1 == moves.size() ? 2 : 1, moves[next]);
            return ++next < moves.size() ? Unit::More : Unit::Done;
        };
    };
    if (c.op == "drag") {
        const Vec2 a{float(num[0]), float(num[1])}, b{float(num[2]), float(num[3])};
        // For N = 2 from 0,0 to 10,0 the points are 0, 5, 10 and 10: down, two moves and the lift,
        // four frames in all.
        const int moves = num.size() == 5 ? int(num[4]) : 20;
        std::vector<Vec2> pts{a};
        for (int i = 1; i <= moves; ++i) pts.push_back(a + (b - a) * (float(i) / float(moves)));
        // The end appears twice, since the last move must arrive there before the finger lifts at
        // the same place.
        pts.push_back(b);
        return strokes(std::move(pts));
    }
    if (c.op == "dragnode") {
        Node* n = find(c.name);
        if (!n) return fail("no node named " + c.name);
        // Every point converted once, at the touch down: the node may move while it is dragged.
        std::vector<Vec2> at;
        for (const Vec2& p : c.points) at.push_back(n->convertToWorldSpace(p));
        constexpr int kMovesPerSegment = 10;
        // Each segment starts from the end of the one before, so only the first point is added on
        // its own. Two points make 12 entries, three make 22.
        std::vector<Vec2> pts{at[0]};
        for (size_t s = 1; s < at.size(); ++s) {
            for (int i = 1; i <= kMovesPerSegment; ++i)
                pts.push_back(at[s - 1] + (at[s] - at[s - 1]) * (float(i) / kMovesPerSegment));
        }
        pts.push_back(at.back());
        return strokes(std::move(pts));
    }
    // Only a known class whose pack is not ready comes this way; an unknown name goes on to the
    // next branch, which reports it.
    if (c.op == "go" && eng::SceneRegistry::has(c.name) && !eng::Packs::shared().sceneReady(c.name)) {
        // The page still fetching its pack: the change waits for it (the page steps no frame
        // meanwhile, frames owed) and lands as it would have; the scene is built once it is in.
        int waited = 0;
        return [this, name = c.name, waited](std::string&) mutable {
            auto& stage = Stage::shared();
            // At 60 frames a second the limit is 100 s; after that the change is made even if the
            // old one has not ended.
            if (waited < 6000 && (stage.isTransitioning() || stage.hasPendingChange())) {
                frame();
                ++waited;
                return Unit::More;
            }
            changeScene(name, 0);
            frame();
            return Unit::Done;
        };
    }
    if (c.op == "go") {
        // The scene is built before the wait, so a bad class name fails without stepping a frame,
        // and the closure holds the scene until the stage gets it.
        auto scene = eng::SceneRegistry::create(c.name);
        if (!scene) {
            return fail(eng::SceneRegistry::has(c.name) ? "scene class " + c.name + " could not be made"
                                                        : "no scene class named " + c.name);
        }
        int waited = 0;
        return [this, scene, waited](std::string&) mutable {
            auto& stage = Stage::shared();
            // Let a fade or change under way finish first, so go always lands.
            if (waited < 6000 && (stage.isTransitioning() || stage.hasPendingChange())) {
                frame();
                ++waited;
                return Unit::More;
            }
            stage.replaceScene(scene);
            frame();
            return Unit::Done;
        };
    }
    if (c.op == "monkey") {
        // Without --seed, from the game's own seeded source, so --seed on the command line repeats it.
        const uint32_t seed = num.size() == 2 ? uint32_t(num[1]) : eng::random32();
        // The run keeps a reference to the report, so the closure holds both. They are shared
        // because a MonkeyRun cannot be copied, while the closure may be.
        auto report = std::make_shared<MonkeyReport>();
        auto run = std::make_shared<MonkeyRun>(long(num[0]), seed, *report);
        return [this, report, run](std::string& failure) {
            const bool ok = run->step(failure);
            // One event a step, which may itself span many frames. The summary is printed on
            // failure as well, so the seed needed to repeat the run is shown.
            if (ok && !run->done()) return Unit::More;
            run->finish(*out_);
            return ok ? Unit::Done : Unit::Failed;
        };
    }
    // All other commands finish in a single step. The closure refers to the entry in commands_, so
    // the list must not change while it is active.
    return [this, &c](std::string& failure) { return execute(c, failure) ? Unit::Done : Unit::Failed; };
}

// Plays a command that needs no pause, or checks an expectation; false comes with the reason in
// failure. An op that matches no branch would count as passed, so one added to the parser needs
// its branch here or in start.
bool ScriptDriver::execute(const Command& c, std::string& failure) {
    auto& stage = Stage::shared();
    const auto& num = c.numbers;
    if (c.op == "down" || c.op == "move" || c.op == "up") {
        touch(c.op == "down" ? 0 : c.op == "move" ? 1 : 2, {float(num[0]), float(num[1])});
    } else if (c.op == "tap") {
        // Down and up each take a frame, so the game sees the finger resting for one frame before
        // it lifts.
        touch(0, {float(num[0]), float(num[1])});
        touch(2, {float(num[0]), float(num[1])});
    } else if (c.op == "tapnode" || c.op == "downnode") {
        Node* n = find(c.name);
        if (!n) {
            failure = "no node named " + c.name;
            return false;
        }
        // Found once, before the touch: the frame after the touch down may move or remove the
        // node, and the lift still lands on the same spot.
        const Vec2 p = nodeCentre(n);
        touch(0, p);
        if (c.op == "tapnode") touch(2, p);
    } else if (c.op == "key") {
        stage.input().keyPressed(eng::KeyCode::Back);
        stage.input().keyReleased(eng::KeyCode::Back);
        frame();
    } else if (c.op == "background") {
        enterBackground();
    } else if (c.op == "foreground") {
        enterForeground();
    } else if (c.op == "set") {
        // A failed set does not say why, so the count tells an unknown name from a known one with
        // a bad index or value.
        if (!eng::StateRegistry::set(c.name, c.index, num[0])) {
            failure = eng::StateRegistry::count(c.name) == 0 ? "no game-state variable " + c.name
                                                             : "bad index or value for " + c.name;
            return false;
        }
    } else if (c.op == "dump") {
        if (Node* s = stage.runningScene()) dumpTree(s, 0);
        out_->flush();
    } else if (c.op == "state") {
        for (const auto& line : eng::StateRegistry::describe()) *out_ << line << "\n";
        out_->flush();
    } else if (c.op == "shot") {
        // When a shot folder is set, the name must begin with it, go on beyond it and contain no
        // "..", which could lead out of it again. With no folder set, the name is used as written.
        if (!shotFolder_.empty() && (c.name.compare(0, shotFolder_.size(), shotFolder_) != 0 ||
                                     c.name.find("..") != std::string::npos || c.name.size() == shotFolder_.size())) {
            failure = "shots go only into " + shotFolder_;
            return false;
        }
        eng::Image img;
        eng::Renderer* r = stage.renderer();
        // The null renderer ends here too, so a script with a shot fails on a machine without GL.
        if (!r || !r->hasPixels() || !r->readFrame(img)) {
            failure = std::string("the ") + (r ? r->backendName() : "missing") + " renderer has no pixels to save";
            return false;
        }
        if (!eng::savePNG(img, c.name)) {
            failure = "cannot write " + c.name;
            return false;
        }
    } else if (c.op == "expect scene") {
        Node* s = stage.runningScene();
        // The class may be that of the scene or of one of its direct children, the layers; deeper
        // nodes are not searched.
        bool match = s && s->className() == c.name;
        if (s && !match) {
            for (auto& child : s->children()) match = match || child->className() == c.name;
        }
        if (!match) {
            std::string now = "none";
            if (s) {
                now = s->className();
                for (auto& child : s->children()) now += " " + child->className();
            }
            failure = "the running scene is " + now;
            return false;
        }
    } else if (c.op == "expect node") {
        Node* n = find(c.name);
        if (!n) {
            failure = "no node named " + c.name;
            return false;
        }
        if (c.prop == "picture") {
            const std::string pic = n->pictureName();
            // True when the outcome is not the one asked for. With picture a and value b the names
            // differ, so = fails (false against true) and != passes (false against false).
            if ((pic == c.value) != (c.cmp == "=")) {
                failure = "picture is " + (pic.empty() ? std::string("none") : pic);
                return false;
            }
            return true;
        }
        double v = 0;
        if (c.prop == "x") v = n->x();
        else if (c.prop == "y") v = n->y();
        else if (c.prop == "scaleX") v = n->scaleX();
        else if (c.prop == "scaleY") v = n->scaleY();
        else if (c.prop == "rotation") v = n->rotation();
        else if (c.prop == "opacity") v = n->opacity();
        else if (c.prop == "visible") v = n->isVisible() ? 1 : 0;
        else if (c.prop == "tag") v = n->tag();
        else if (c.prop == "actions") v = n->numberOfRunningActions();
        else if (c.prop == "children") v = double(n->children().size());
        if (!compare(v, c.cmp, num[0])) {
            failure = c.prop + " is " + fmt(v);
            return false;
        }
    } else if (c.op == "expect warmed") {
        const eng::Renderer* r = stage.renderer();
        // A renderer that cannot tell fails the expectation, so the check does not pass for want
        // of information.
        if (!r || !r->tracksWarmUp()) {
            failure = std::string("the ") + (r ? r->backendName() : "missing") +
                      " renderer keeps no GL states, so it cannot tell what the warm-up covered";
            return false;
        }
        const std::vector<std::string> missed = r->statesNotWarmed();
        if (!missed.empty()) {
            failure = "drawn with states the warm-up does not cover:";
            for (const std::string& m : missed) failure += " [" + m + "]";
            return false;
        }
    } else if (c.op == "expect touchable") {
        // Both conditions may hold at once; the scene change is then the reason given.
        if (!stage.input().isEnabled() || stage.isTransitioning()) {
            failure = stage.isTransitioning() ? "the scene is changing" : "all input is switched off";
            return false;
        }
        if (!stage.runningScene() || !hasLiveTouchListener(stage.runningScene())) {
            failure = "no node of the running scene takes touches";
            return false;
        }
    } else if (c.op == "expect nonode") {
        // With no running scene nothing is found, so this expectation passes.
        if (find(c.name)) {
            failure = "there is a node named " + c.name;
            return false;
        }
    } else if (c.op == "expect state") {
        double v = 0;
        if (!eng::StateRegistry::get(c.name, c.index, v)) {
            failure = "no game-state variable " + c.name + (c.index >= 0 ? "[" + std::to_string(c.index) + "]" : "");
            return false;
        }
        if (!compare(v, c.cmp, num[0])) {
            failure = "it is " + fmt(v);
            return false;
        }
    } else if (c.op == "expect log" || c.op == "expect lognot" || c.op == "expect logcount") {
        long count = 0;
        // Counts lines, not occurrences: a line holding the text twice adds 1. The match is a
        // plain, case-sensitive search anywhere in the line.
        for (const auto& line : eng::logLinesSince(logStart_)) count += line.find(c.value) != std::string::npos;
        if (c.op == "expect log" && count == 0) {
            failure = "no line logged contains it";
            return false;
        }
        if (c.op == "expect lognot" && count > 0) {
            failure = std::to_string(count) + " lines logged contain it";
            return false;
        }
        if (c.op == "expect logcount" && !compare(double(count), c.cmp, num[0])) {
            failure = "it was logged " + std::to_string(count) + " times";
            return false;
        }
    } else if (c.op == "expect file" || c.op == "expect nofile") {
        const std::string path = eng::Files::writableFile(c.name);
        // Tested before existence, so that nofile also fails on a name the writable directory does
        // not accept, where it would otherwise pass without checking anything.
        if (path.empty()) {
            failure = c.name + " is not a file name of the writable directory";
            return false;
        }
        const bool there = eng::Files::exists(path);
        if (c.op == "expect nofile") {
            if (there) {
                failure = path + " exists";
                return false;
            }
            return true;
        }
        if (!there) {
            failure = path + " does not exist";
            return false;
        }
        // A size was given, so the file must also decode as a PNG with exactly these dimensions.
        if (num.size() == 2) {
            eng::Image img;
            std::string error;
            if (!eng::loadPNG(path, img, error)) {
                failure = path + " is not a readable PNG: " + error;
                return false;
            }
            if (img.width != int(num[0]) || img.height != int(num[1])) {
                failure = path + " is " + std::to_string(img.width) + "x" + std::to_string(img.height);
                return false;
            }
        }
    }
    return true;
}

// One node as one line, indented two spaces a level. Empty class, node and picture names become
// "-", so those three columns keep their places.
std::string ScriptDriver::dumpLine(Node* n, int depth) const {
    auto orDash = [](const std::string& s) { return s.empty() ? std::string("-") : s; };
    const auto p = n->position();
    const auto a = n->anchor();
    const auto s = n->contentSize();
    std::string line(size_t(depth) * 2, ' ');
    line += orDash(n->className()) + " " + orDash(n->name()) + " " + orDash(n->pictureName());
    line += " pos=(" + fmt(p.x) + "," + fmt(p.y) + ")";
    line += " anchor=(" + fmt(a.x) + "," + fmt(a.y) + ")";
    line += " size=(" + fmt(s.width) + "," + fmt(s.height) + ")";
    line += " scale=(" + fmt(n->scaleX()) + "," + fmt(n->scaleY()) + ")";
    line += " rot=" + fmt(n->rotation());
    line += " z=" + std::to_string(n->zOrder());
    line += " tag=" + std::to_string(n->tag());
    line += " opacity=" + std::to_string(n->opacity());
    line += std::string(" visible=") + (n->isVisible() ? "1" : "0");
    line += " actions=" + std::to_string(n->numberOfRunningActions());
    return line;
}

void ScriptDriver::dumpTree(Node* n, int depth) const {
    *out_ << dumpLine(n, depth) << "\n";
    // A parent is printed before its children and these in their list order, so the indentation
    // alone shows the tree.
    for (auto& c : n->children()) dumpTree(c.get(), depth + 1);
}
