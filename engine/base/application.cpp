/*
 * Tracks the latest Application constructed; destroying an older one leaves the pointer alone.
 */
#include "engine/base/application.h"

namespace eng {

Application* Application::instance_ = nullptr;

Application::Application() { instance_ = this; }
Application::~Application() {
    if (instance_ == this) instance_ = nullptr;
}
Application* Application::instance() { return instance_; }

}  // namespace eng
