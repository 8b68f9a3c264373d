#pragma once

// The UI widgets: state only, nothing is drawn. A screen is a tree of objects under a Canvas,
// each with a RectTransform and a widget component:
//
//   auto* canvas = engine::GameObject::create("Canvas");
//   canvas->addComponent<engine::RectTransform>();
//   canvas->addComponent<engine::Canvas>();
//   auto* ok = engine::GameObject::create("Ok", canvas);
//   ok->addComponent<engine::RectTransform>();
//   auto* button = ok->addComponent<engine::Button>();
//   button->onClick.addSceneListener(screen, &LoginScreen::OnClickLogIn);       // scene binding
//   button->onClick.addListener(screen, [screen] { screen->refresh(); });        // runtime, owner-bound
//   button->click();                                                              // a user's tap
#include "engine/anim/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_event.h"
