/*
 * Keeps a global pointer to the most recently constructed application, cleared when that one is
 * destroyed.
 */
#include "engine/scene/Application.h"

namespace engine {

Application* Application::instance_ = nullptr;

Application::Application() {
    instance_ = this;
}

Application::~Application() {
    if (instance_ == this) instance_ = nullptr;
}

Application* Application::getInstance() {
    return instance_;
}

}  // namespace engine
