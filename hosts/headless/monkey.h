#pragma once
// The driver's random event exerciser: taps and drags (half of them aimed at the centre of a
// visible sprite, so it really plays), long presses, second fingers, back keys, background and
// foreground pairs (half of them losing the GL context in between), short and long waits (now and
// then reading the frame back, so headless GL really draws it), now and then a direct change to
// a scene the player can open, a new window shape, and now and then a photo session (camera,
// shutter, save or share). The exit popup's yes ends the game as
// it would on a device; the monkey then launches it again, as the platform would.
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>

struct MonkeyReport {
    long events = 0;
    long taps = 0, spriteTaps = 0, drags = 0, presses = 0, mashes = 0, backKeys = 0;
    long backgrounds = 0, contextLosses = 0, waits = 0, longWaits = 0, gos = 0, relaunches = 0, looks = 0;
    long photoSessions = 0, shutters = 0, saveTaps = 0, shareTaps = 0, reshapes = 0;
    long photosSaved = 0, picturesShared = 0;  // as the activity reported them
    uint64_t frames = 0;
    struct Visit {
        uint64_t frames = 0;
        long visits = 0;
    };
    std::map<std::string, Visit> scenes;  // by the class of the running scene's layer
};

// The scenes a `go` of the monkey may open: every registered one the level map or the title
// screen leads to. Left out: the splash (only at launch) and the camera scene (only through the
// photo-shoot dressing, which writes the couple picture the camera shows).
bool monkeyMayGo(const std::string& sceneClass);

class Monkey;

// The same, an event at a time, for a host that must hand control back between events (the
// page): step until done, then finish prints the summary. The exit popup's yes is the monkey's
// while it runs.
class MonkeyRun {
public:
    MonkeyRun(long events, uint32_t seed, MonkeyReport& report);
    ~MonkeyRun();
    MonkeyRun(const MonkeyRun&) = delete;
    MonkeyRun& operator=(const MonkeyRun&) = delete;
    // One event; false (with why) when the game is left with no running scene.
    bool step(std::string& failure);
    bool done() const;
    void finish(std::ostream& out);

private:
    long events_;
    uint32_t seed_;
    MonkeyReport& report_;
    void (*previousExit_)(int);
    size_t logStart_ = 0;
    std::unique_ptr<Monkey> monkey_;
};

// Sends `events` events to the running game, seeded by `seed`; prints the summary on out. False
// (with why) when the game is left with no running scene.
bool runMonkey(long events, uint32_t seed, std::ostream& out, MonkeyReport& report, std::string& failure);
