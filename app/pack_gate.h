#pragma once
// Scene changes that wait for the scene's pack. Where the files come over a network (the page)
// a change to a scene whose packs are not in yet holds the running scene behind the fade's cover
// with turning dots, and opens the scene once they are; when the fetch fails, the cover shows
// the no-network picture and a retry button (no words a child must read), tries again by itself
// now and then, and goes on once the pack is in. Nothing half-built is shown: the scene is made
// only when every file it needs is there. Where every file is present (the desktop, the
// headless host, a test without packs) the change happens at once, as the stage's own.
#include <functional>
#include <string>

// To a registered class: Stage::replaceSceneFade with these seconds (0: replaceScene). False
// when the class is not registered. While one change waits, further ones are ignored.
bool changeScene(const std::string& sceneClass, float fadeSeconds);
// Whether a change waits for its pack (the page's script mode steps no frame meanwhile).
bool sceneChangeWaiting();
// Runs the waiting change when its packs arrive (the packs' change hook); called at start.
void installPackGate();
// Forgets a waiting change (tests start each case from here).
void resetPackGate();

// What became of a change asked for: opened at once, or held for its packs; a held one is told
// again when it opens. A change ignored while another waits is not told.
enum class SceneChange { AtOnce, Waits, OpensAfterWait };
// Told of every change (the page's test hook keeps them, for the child's-pace figures); none clears.
void watchSceneChanges(std::function<void(const std::string& sceneClass, SceneChange what)> watch);
