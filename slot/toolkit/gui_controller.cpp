/*
 * Shows pop-up windows made from templates, follows them while they are open and destroys them
 * once closed. GuiController clones a template with its controls off, attaches its own handlers
 * together with the caller's actions, and calls ShowWindow. When the opening animation ends,
 * OpenEvent puts the window on PopupsList; when the closing one ends, CloseEvent takes it off,
 * destroys it and then runs the caller's action. Message boxes take the same path, with the chosen
 * Answer deciding which callback runs. Start has to run before a window finishes opening, or that
 * window is not listed.
 */
#include "slot/toolkit/gui_controller.h"

#include <algorithm>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "slot/toolkit/gui_fader.h"
#include "slot/toolkit/sound_master.h"
#include "slot/toolkit/tween_ext.h"

namespace Spinwell {
namespace {

constexpr float kWindowSoundDelay = 0.2f;

// Sets one value on the buttons, toggles and input fields found under root and remembers no
// earlier state, so passing true also enables a control that had been disabled on its own. A null
// root is ignored.
void setControls(const engine::GameObject* root, bool active) {
    if (!root) return;
    for (auto* b : root->getComponentsInChildren<engine::Button>()) b->setInteractable(active);
    for (auto* t : root->getComponentsInChildren<engine::Toggle>()) t->setInteractable(active);
    for (auto* f : root->getComponentsInChildren<engine::InputField>()) f->setInteractable(active);
}

// A handle may still give a pointer to a window already marked for destruction, on the component
// or on its object, so callbacks test this before they touch the window.
bool gone(const PopUpsController* w) { return !w || w->isPendingDestroy() || w->gameObject()->isPendingDestroy(); }

}  // namespace

// ---- PopUpsController ------------------------------------------------------------------------

PopUpsController::PopUpsController(const PopUpsController& other)
    : engine::Component(other),
      description(other.description),
      openClip(other.openClip),
      closeClip(other.closeClip),
      playOpen(other.playOpen),
      playClose(other.playClose) {}

// open records that showing was requested, not that it finished; visible_ follows in the
// completion. Setting it first makes a second call during the animation do nothing.
void PopUpsController::ShowWindow(bool playSound) {
    if (open) return;
    open = true;
    RefreshWindow();
    playOpen = playSound;
    if (playSound) playWindowSound(true);
    // The completion may run after the window is destroyed, so it holds a handle and looks the
    // window up again; a captured this could dangle.
    engine::Handle<PopUpsController> me(this);
    auto done = [me] {
        PopUpsController* w = me.get();
        if (gone(w)) return;
        // A window that started closing meanwhile keeps its controls off and is not shown as open.
        if (!w->close) {
            w->SetControlActivity(true);
            w->visible_ = true;
        }
        // Fires even when closing has begun; GuiController::opened checks close and leaves such a
        // window off its list.
        w->OpenEvent.Invoke(w);
    };
    animate(true, done);
}

// close is set before the animation starts, which blocks a second closing and tells a still
// running open completion to leave the controls off. Without a fader the completion runs inside
// this call, so CloseEvent has already fired when it returns.
void PopUpsController::CloseWindow(bool playSound) {
    if (close) return;
    close = true;
    SetControlActivity(false);
    playClose = playSound;
    if (playSound) playWindowSound(false);
    engine::Handle<PopUpsController> me(this);
    auto done = [me] {
        PopUpsController* w = me.get();
        if (gone(w)) return;
        w->visible_ = false;
        w->CloseEvent.Invoke(w);
    };
    animate(false, done);
}

void PopUpsController::playWindowSound(bool opening) {
    SoundMaster* sound = SoundMaster::Instance.get();
    if (!sound) return;
    const std::shared_ptr<engine::AudioClip>& clip = opening ? openClip : closeClip;
    if (clip)
        sound->PlayClip(kWindowSoundDelay, clip);
    else if (opening)
        sound->SoundPlayOpenWindow(kWindowSoundDelay, {});
    else
        sound->SoundPlayCloseWindow(kWindowSoundDelay, {});
}

void PopUpsController::animate(bool in, const std::function<void()>& done) {
    GuiFader_v2* fader = getComponent<GuiFader_v2>();
    if (!fader)
        done();  // nothing animates this window: it is shown or closed at once
    else if (in)
        fader->FadeIn(0.0f, done);
    else
        fader->FadeOut(0.0f, done);
}

// Waits, runs completion, then closes with the sound setting in playClose. With a GuiController as
// host, completion does not depend on the window: if the user closed it earlier, completion still
// runs when the wait ends.
void PopUpsController::CloseWindow(float delay, MessageAction completion) {
    engine::Handle<PopUpsController> me(this);
    engine::GameObject* host = nullptr;
    if (GuiController* gui = GuiController::Instance.get()) {
        host = gui->gameObject();
    } else {
        // The caller should have a window layer; the window's own object still carries the wait.
        engine::Log::warning("PopUpsController: delayed close of \"" + description +
                             "\" without a GuiController; the window's own object waits");
        host = gameObject();
    }
    TweenExt::DelayAction(SceneObject(host), delay, [me, completion = std::move(completion)] {
        if (completion) completion();
        // Looked up only after completion, which may itself have closed or destroyed the window.
        // If it is merely closing, the close flag makes CloseWindow return at once.
        if (PopUpsController* w = me.get(); !gone(w)) w->CloseWindow(w->playClose);
    });
}

PopUpsController* PopUpsController::CreateWindow() {
    GuiController* gui = GuiController::Instance.get();
    if (!gui) return nullptr;
    return gui->ShowPopUp(this);
}

void PopUpsController::CreateWindowAndClose(float closeTime) {
    PopUpsController* w = CreateWindow();
    // A closeTime of zero or less leaves the window open until something else closes it.
    if (w && closeTime > 0.0f) w->CloseWindow(closeTime);
}

// Must precede ShowWindow: a window without a fader fires OpenEvent during that call, and handlers
// added later would miss it.
void PopUpsController::PopUpInit(WindowAction openAction, WindowAction closeAction) {
    if (openAction) OpenEvent.Add(std::move(openAction));
    if (closeAction) CloseEvent.Add(std::move(closeAction));
}

void PopUpsController::SetControlActivity(bool active) { setControls(gameObject(), active); }

void PopUpsController::SetTextString(engine::Text* label, const std::string& text) {
    if (label) label->setText(text);
}

void PopUpsController::SetImageSprite(engine::Image* image, engine::SpriteRef sprite) {
    if (image) image->setSprite(std::move(sprite));
}

// ---- WarningMessController -------------------------------------------------------------------

void WarningMessController::answer(MessageAnswer a) {
    if (close) return;  // a second click while it closes changes nothing
    // Stored before CloseWindow, because the close handler picks its callback from Answer and may
    // run within that call.
    Answer = a;
    CloseWindow();
}

void WarningMessController::SetMessage(const std::string& captionText, const std::string& messageText, bool yesShown,
                                       bool cancelShown, bool noShown) {
    SetTextString(caption.get(), captionText);
    SetTextString(message.get(), messageText);
    if (yesButton) yesButton->gameObject()->setActive(yesShown);
    if (cancelButton) cancelButton->gameObject()->setActive(cancelShown);
    if (noButton) noButton->gameObject()->setActive(noShown);
}

void WarningMessController::remapReferences(const engine::Remap& remap) {
    remap(caption);
    remap(message);
    remap(yesButton);
    remap(noButton);
    remap(cancelButton);
}

// ---- GuiController ---------------------------------------------------------------------------

void GuiController::awake() {
    // The first live controller keeps the role. A later one destroys its whole game object, not
    // just this component, and returns without touching Instance.
    if (Instance && Instance.get() != this) {
        engine::destroy(gameObject());
        return;
    }
    Instance = this;
}

void GuiController::Start() { PopupsList.emplace(); }

// Copies the template's object under parent, places its panel and returns the copy's
// PopUpsController with its controls off. It starts no animation and attaches no handlers; show or
// CreateMessage does that next, and ShowWindow's completion turns the controls on.
PopUpsController* GuiController::CreateWindow(const PopUpsController* popUpTemplate, engine::Transform* parent,
                                              const engine::Vector3* position) {
    if (!popUpTemplate) return nullptr;
    engine::GameObject* go = engine::instantiate(popUpTemplate->gameObject(), parent, false);
    if (!go) return nullptr;
    // Templates are kept inactive out of sight; the window itself is live.
    go->setActive(true);
    if (auto* fader = go->getComponent<GuiFader_v2>()) {
        WindowOpions& o = fader->Options();
        // Stored whatever the placement mode, but used below only for CustomPosition; the z part
        // is dropped.
        if (position) o.position = {position->x, position->y};
        if (engine::RectTransform* panel = fader->guiPanel.get()) {
            const GuiFader_v2::Frame root = GuiFader_v2::FrameOf(dynamic_cast<engine::RectTransform*>(go->transform()));
            const GuiFader_v2::Frame pf = GuiFader_v2::FrameOf(panel);
            const engine::Vector3 current = panel->position();
            // The panel's width and height come from its frame edges: left -150 and right 150 give
            // 300, top 100 and bottom -100 give 200.
            engine::Vector3 at = GuiFader_v2::PlaceAt(o.instantiatePosition, root, pf.right - pf.left,
                                                      pf.top - pf.bottom, current);
            if (o.instantiatePosition == Position::CustomPosition) at = {o.position.x, o.position.y, 0.0f};
            panel->setPosition(at);
        }
    }
    auto* window = go->getComponent<PopUpsController>();
    if (window) window->SetControlActivity(false);
    return window;
}

// Runs when the opening animation has ended. A window already closing is left out, and the search
// keeps a window from being listed twice.
void GuiController::opened(PopUpsController* window) {
    if (!PopupsList || gone(window) || window->close) return;
    auto& list = *PopupsList;
    if (std::find(list.begin(), list.end(), engine::Handle<PopUpsController>(window)) == list.end())
        list.emplace_back(window);
}

void GuiController::closed(PopUpsController* window) {
    if (PopupsList) {
        auto& list = *PopupsList;
        std::erase_if(list, [window](const auto& h) { return !h || h.get() == window; });
    }
    // Also a window that closed before it had finished opening: nothing else would remove it.
    if (window) engine::destroy(window->gameObject());
}

// Wraps the caller's action so that the window is listed first. The handle covers a controller
// destroyed before its window: the bookkeeping is skipped and the action still runs.
WindowAction GuiController::openHandler(WindowAction then) {
    engine::Handle<GuiController> me(this);
    return [me, then = std::move(then)](PopUpsController* w) {
        if (GuiController* gui = me.get()) gui->opened(w);
        if (then) then(w);
    };
}

// closed runs first, so the caller's action receives a window already taken off the list and
// handed to engine::destroy.
WindowAction GuiController::closeHandler(WindowAction then) {
    engine::Handle<GuiController> me(this);
    return [me, then = std::move(then)](PopUpsController* w) {
        if (GuiController* gui = me.get()) gui->closed(w);
        if (then) then(w);
    };
}

PopUpsController* GuiController::ShowPopUp(PopUpsController* popUpTemplate, engine::Transform* parent,
                                           WindowAction openAction, WindowAction closeAction) {
    return show(CreateWindow(popUpTemplate, parent), std::move(openAction), std::move(closeAction));
}

// Common end of the ShowPopUp forms. Handlers go on before ShowWindow, and playOpen has come over
// from the template through the copy constructor. The returned window may still be opening, and is
// then not yet on PopupsList.
PopUpsController* GuiController::show(PopUpsController* window, WindowAction openAction, WindowAction closeAction) {
    if (!window) return nullptr;
    window->PopUpInit(openHandler(std::move(openAction)), closeHandler(std::move(closeAction)));
    window->ShowWindow(window->playOpen);
    return window;
}

PopUpsController* GuiController::ShowPopUp(PopUpsController* popUpTemplate, engine::Transform* parent,
                                           const engine::Vector3& position, WindowAction openAction,
                                           WindowAction closeAction) {
    return show(CreateWindow(popUpTemplate, parent, &position), std::move(openAction), std::move(closeAction));
}

PopUpsController* GuiController::ShowPopUp(PopUpsController* popUpTemplate) {
    return ShowPopUp(popUpTemplate, transform(), {}, {});
}

// A single action is taken as the close action, not the open one.
PopUpsController* GuiController::ShowPopUp(PopUpsController* popUpTemplate, WindowAction closeAction) {
    return ShowPopUp(popUpTemplate, transform(), {}, std::move(closeAction));
}

PopUpsController* GuiController::ShowPopUp(PopUpsController* popUpTemplate, WindowAction openAction,
                                           WindowAction closeAction) {
    return ShowPopUp(popUpTemplate, transform(), std::move(openAction), std::move(closeAction));
}

// An unknown description gives a null template, which passes through CreateWindow and show as a
// null result.
PopUpsController* GuiController::ShowPopUpByDescription(std::string_view description) {
    return ShowPopUp(GetPopUpTemplateByDescription(description));
}

PopUpsController* GuiController::GetPopUpTemplateByDescription(std::string_view description) const {
    if (description.empty()) return nullptr;
    for (const auto& t : popUpTemplates)
        if (PopUpsController* p = t.get(); p && p->description == description) return p;
    engine::Log::info("Template not found : " + std::string(description));
    return nullptr;
}

// Finds a listed window by its template's description, since the copy constructor carries that
// string over. A window still opening is not found.
PopUpsController* GuiController::GetPopUpWindowByDescription(std::string_view description) const {
    if (description.empty()) return nullptr;
    for (PopUpsController* w : GetAllPopUps())
        if (w->description == description) return w;
    engine::Log::info("Window not found : " + std::string(description));
    return nullptr;
}

// Returns a separate vector, so a loop over it is not disturbed when closing a window erases from
// PopupsList.
std::vector<PopUpsController*> GuiController::GetAllPopUps() const {
    std::vector<PopUpsController*> out;
    if (!PopupsList) return out;
    for (const auto& h : *PopupsList)
        if (PopUpsController* w = h.get(); !gone(w)) out.push_back(w);
    return out;
}

// Follows the list, not the screen: true while the first window is still animating in, false until
// a closing one has finished.
bool GuiController::HasNoPopUp() const { return GetAllPopUps().empty(); }

void GuiController::SetControlActivity(bool active) { setControls(gameObject(), active); }

// Builds a box whose buttons follow the callbacks: each is shown only if its callback is set. The
// result is null when the template is null or the created window is not a WarningMessController.
WarningMessController* GuiController::CreateMessage(WarningMessController* messageTemplate, const std::string& caption,
                                                    const std::string& message, MessageAction yes,
                                                    MessageAction cancel, MessageAction no) {
    auto* box = dynamic_cast<WarningMessController*>(CreateWindow(messageTemplate, transform()));
    if (!box) return nullptr;
    box->SetControlActivity(false);
    // Read before the callbacks are moved into the handler below; a moved-from std::function
    // cannot be relied on to tell whether it held one.
    const bool hasYes = static_cast<bool>(yes), hasCancel = static_cast<bool>(cancel), hasNo = static_cast<bool>(no);
    box->PopUpInit(openHandler({}),
                   closeHandler([yes = std::move(yes), cancel = std::move(cancel), no = std::move(no)](PopUpsController* w) {
                       auto* b = dynamic_cast<WarningMessController*>(w);
                       if (!b) return;
                       switch (b->Answer) {
                           case MessageAnswer::Yes:
                               if (yes) yes();
                               break;
                           case MessageAnswer::Cancel:
                               if (cancel) cancel();
                               break;
                           case MessageAnswer::No:
                               if (no) no();
                               break;
                           // No answer, no callback: this covers a box closed while its Answer is
                           // None, for instance by a timer.
                           case MessageAnswer::None:
                               break;
                       }
                   }));
    box->SetMessage(caption, message, hasYes, hasCancel, hasNo);
    box->ShowWindow(box->playOpen);
    return box;
}

WarningMessController* GuiController::ShowMessageWithCloseButton(const std::string& caption,
                                                                 const std::string& message, MessageAction cancel) {
    return ShowMessageWithCloseButton(MessageWindowTemplate.get(), caption, message, std::move(cancel));
}
WarningMessController* GuiController::ShowMessageWithYesCloseButton(const std::string& caption,
                                                                    const std::string& message, MessageAction yes,
                                                                    MessageAction cancel) {
    return ShowMessageWithYesCloseButton(MessageWindowTemplate.get(), caption, message, std::move(yes),
                                         std::move(cancel));
}
WarningMessController* GuiController::ShowMessageWithYesNoButton(const std::string& caption,
                                                                 const std::string& message, MessageAction yes,
                                                                 MessageAction no) {
    return ShowMessageWithYesNoButton(MessageWindowTemplate.get(), caption, message, std::move(yes), std::move(no));
}
WarningMessController* GuiController::ShowMessageWithYesNoCloseButton(const std::string& caption,
                                                                      const std::string& message, MessageAction yes,
                                                                      MessageAction cancel, MessageAction no) {
    return ShowMessageWithYesNoCloseButton(MessageWindowTemplate.get(), caption, message, std::move(yes),
                                           std::move(cancel), std::move(no));
}
// The close button is cancelButton. yes and no are passed empty, which hides their buttons, and an
// empty cancel hides this one as well.
WarningMessController* GuiController::ShowMessageWithCloseButton(WarningMessController* t, const std::string& caption,
                                                                 const std::string& message, MessageAction cancel) {
    return CreateMessage(t, caption, message, {}, std::move(cancel), {});
}
WarningMessController* GuiController::ShowMessageWithYesCloseButton(WarningMessController* t,
                                                                    const std::string& caption,
                                                                    const std::string& message, MessageAction yes,
                                                                    MessageAction cancel) {
    return CreateMessage(t, caption, message, std::move(yes), std::move(cancel), {});
}
WarningMessController* GuiController::ShowMessageWithYesNoButton(WarningMessController* t, const std::string& caption,
                                                                 const std::string& message, MessageAction yes,
                                                                 MessageAction no) {
    return CreateMessage(t, caption, message, std::move(yes), {}, std::move(no));
}
WarningMessController* GuiController::ShowMessageWithYesNoCloseButton(WarningMessController* t,
                                                                      const std::string& caption,
                                                                      const std::string& message, MessageAction yes,
                                                                      MessageAction cancel, MessageAction no) {
    return CreateMessage(t, caption, message, std::move(yes), std::move(cancel), std::move(no));
}

WarningMessController* GuiController::ShowMessage(const std::string& caption, const std::string& message,
                                                  float showTime, MessageAction completion) {
    return ShowMessage(MessageWindowTemplate.get(), caption, message, showTime, std::move(completion));
}

// No callbacks are passed, so the three buttons are hidden and the timer closes the box, with
// completion running just before. The wait starts here, not at the end of the opening animation:
// with showTime 2 and an opening of 0.5 the box is fully open for 1.5.
WarningMessController* GuiController::ShowMessage(WarningMessController* t, const std::string& caption,
                                                  const std::string& message, float showTime,
                                                  MessageAction completion) {
    WarningMessController* box = CreateMessage(t, caption, message, {}, {}, {});
    if (box) box->CloseWindow(showTime, std::move(completion));
    return box;
}

}  // namespace Spinwell
