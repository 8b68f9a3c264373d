/*
 * Creates the application's services, each as a component on an object of its own, and then the
 * loading screen. The services come first, so they exist by the time LoadingManager is added, and
 * that component is handed the progress bar it works with.
 */
#include "app/scenes/startup_scene.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/widget_builders.h"
#include "engine/ui/slider.h"
#include "foundation/api_manager.h"
#include "foundation/audio_manager.h"
#include "foundation/image_util.h"
#include "foundation/loader_util.h"
#include "foundation/loading_manager.h"
#include "foundation/main_thread_dispatcher.h"
#include "foundation/scene_loader.h"
#include "foundation/sprite_manager.h"
#include "app/scenes/window_layer.h"

namespace app {
namespace {

// The component type picks the service. The returned pointer lets the caller finish its setup, as
// is done for the scene loader's pop-up and the avatar names.
template <class T>
T* service(const char* name) {
    return engine::GameObject::create(name)->addComponent<T>();
}

}  // namespace

void buildStartupScene(engine::Scene&) {
    // Created in this order so each service's start finds the ones it uses.
    service<Quillnet::MainThreadDispatcher>("MainThreadDispatcher");
    service<Quillnet::APIManager>("APIManager");
    service<Quillnet::LoaderUtil>("LoaderUtil");
    attachLoadingPopup(service<Spinwell::SceneLoader>("SceneLoader"));
    service<Quillnet::AudioManager>("AudioManager");
    service<Quillnet::ImageUtil>("ImageUtil");
    // The avatar picker names its tiles from the cache's list, one name per avatar picture.
    service<Quillnet::SpriteManager>("SpriteManager")->avatar_name = {"Avatar1", "Avatar2", "Avatar3", "Avatar4",
                                                                      "Avatar5", "Avatar6", "Avatar7", "Avatar8"};

    engine::GameObject* root = engine::widgets::canvas();
    engine::widgets::label("Title", root, "Loading");
    auto* bar = engine::widgets::object("LoadingBar", root)->addComponent<engine::Slider>();
    // The bar is for display: the player can't drag it.
    bar->setInteractable(false);
    auto* loading = engine::widgets::object("LoadingManager", root)->addComponent<Quillnet::LoadingManager>();
    loading->slider = bar;
}

}  // namespace app
