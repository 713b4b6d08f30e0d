#pragma once
// What a page shows once the exit popup's yes could not close it (a tab with nowhere to go back
// to, an installed app the browser keeps open): the title's backdrop and couple, quiet, with the
// play button, slowly breathing, to play again. Never a frozen frame.
#include "app/scene_class.h"
#include "engine/input/input.h"

class EndScreen : public eng::Layer {
public:
    SCENE_CLASS_FUNCS(EndScreen)
    bool init();

    eng::Ref<eng::Sprite> background;
    eng::Ref<eng::Sprite> characterSprite;
    eng::Ref<eng::Sprite> playButton;

private:
    bool touchBegan(const eng::Touch& touch);
    eng::Ref<eng::TouchListener> touchListener_;
    bool leaving_ = false;
};
