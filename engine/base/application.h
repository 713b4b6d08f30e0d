#pragma once
// The application base class the hosts drive: start hook, then context attributes, then launch
// finished; background and foreground are passed on.

namespace eng {

class Application {
public:
    Application();
    virtual ~Application();
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void initGLContextAttrs() = 0;
    static Application* instance();

private:
    static Application* instance_;
};

}  // namespace eng

// Defined by the game: the native start hook that creates the one application object.
extern "C" void mandapora_app_init(void* jniEnv);
