#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector3.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "slot/toolkit/multicast.h"

namespace Spinwell {

class PopUpsController;
class WarningMessController;

using WindowAction = std::function<void(PopUpsController*)>;
using MessageAction = std::function<void()>;

enum class MessageAnswer : std::int32_t { None = 0, Yes = 1, Cancel = 2, No = 3 };

// The base of every kit window: shows itself through its fader, tells OpenEvent once it has opened
// and CloseEvent once it has closed. Each of show and close happens once per window.
class PopUpsController : public engine::Component {
public:
    PopUpsController() = default;
    // A copy takes the template's settings, not its listeners or its state.
    PopUpsController(const PopUpsController& other);

    std::string description;
    Multicast<PopUpsController*> OpenEvent, CloseEvent;
    std::shared_ptr<engine::AudioClip> openClip, closeClip;
    bool playOpen = true;
    bool playClose = true;
    bool close = false;
    bool open = false;

    bool IsVisible() const { return visible_; }

    // Fills the window from current data; called as it starts opening.
    virtual void RefreshWindow() {}

    void ShowWindow() { ShowWindow(playOpen); }
    void ShowWindow(bool playSound);
    void CloseWindow() { CloseWindow(playClose); }
    void CloseWindow(bool playSound);
    void CloseWindow(float delay) { CloseWindow(delay, {}); }
    // After the delay: the completion action, then the close.
    void CloseWindow(float delay, MessageAction completion);

    PopUpsController* CreateWindow();
    void CreateWindowAndClose(float closeTime);

    void PopUpInit(WindowAction openAction, WindowAction closeAction);
    // Makes the buttons, toggles and input fields under this window interactable or not.
    void SetControlActivity(bool active);

    static void SetTextString(engine::Text* label, const std::string& text);
    static void SetImageSprite(engine::Image* image, engine::SpriteRef sprite);
    virtual bool IsSceneObject() const { return false; }

private:
    void playWindowSound(bool opening);
    void animate(bool in, const std::function<void()>& done);
    bool visible_ = false;
};

// A message box with up to three buttons; Answer tells which one closed it.
class WarningMessController : public PopUpsController {
public:
    WarningMessController() = default;
    WarningMessController(const WarningMessController&) = default;

    engine::Handle<engine::Text> caption, message;
    engine::Handle<engine::Button> yesButton, noButton, cancelButton;
    MessageAnswer Answer = MessageAnswer::None;

    void Yes_Click() { answer(MessageAnswer::Yes); }
    void Cancel_Click() { answer(MessageAnswer::Cancel); }
    void No_Click() { answer(MessageAnswer::No); }

    std::string Caption() const { return caption ? caption->text() : std::string(); }
    std::string Message() const { return message ? message->text() : std::string(); }
    void SetMessage(const std::string& captionText, const std::string& messageText, bool yesShown, bool cancelShown,
                    bool noShown);

protected:
    void remapReferences(const engine::Remap& remap) override;

private:
    void answer(MessageAnswer a);
};

// The scene's window layer: opens windows from templates, keeps the open ones, destroys a window
// once it has closed.
class GuiController : public engine::Component {
public:
    static inline engine::Handle<GuiController> Instance;

    std::vector<engine::Handle<PopUpsController>> popUpTemplates;
    engine::Handle<WarningMessController> MessageWindowTemplate;
    // The open windows; made when the controller starts.
    std::optional<std::vector<engine::Handle<PopUpsController>>> PopupsList;
    bool IsActive = false;

    PopUpsController* ShowPopUp(PopUpsController* popUpTemplate, engine::Transform* parent, WindowAction openAction,
                                WindowAction closeAction);
    PopUpsController* ShowPopUp(PopUpsController* popUpTemplate, engine::Transform* parent,
                                const engine::Vector3& position, WindowAction openAction, WindowAction closeAction);
    PopUpsController* ShowPopUp(PopUpsController* popUpTemplate);
    PopUpsController* ShowPopUp(PopUpsController* popUpTemplate, WindowAction closeAction);
    PopUpsController* ShowPopUp(PopUpsController* popUpTemplate, WindowAction openAction, WindowAction closeAction);
    PopUpsController* ShowPopUpByDescription(std::string_view description);

    PopUpsController* GetPopUpTemplateByDescription(std::string_view description) const;
    PopUpsController* GetPopUpWindowByDescription(std::string_view description) const;
    // The open windows that still exist, in the order they opened.
    std::vector<PopUpsController*> GetAllPopUps() const;
    // No window is open (one that has been destroyed never counts).
    bool HasNoPopUp() const;

    void SetControlActivity(bool active);

    WarningMessController* ShowMessageWithCloseButton(const std::string& caption, const std::string& message,
                                                      MessageAction cancel);
    WarningMessController* ShowMessageWithYesCloseButton(const std::string& caption, const std::string& message,
                                                         MessageAction yes, MessageAction cancel);
    WarningMessController* ShowMessageWithYesNoButton(const std::string& caption, const std::string& message,
                                                      MessageAction yes, MessageAction no);
    WarningMessController* ShowMessageWithYesNoCloseButton(const std::string& caption, const std::string& message,
                                                           MessageAction yes, MessageAction cancel, MessageAction no);
    WarningMessController* ShowMessageWithCloseButton(WarningMessController* messageTemplate,
                                                      const std::string& caption, const std::string& message,
                                                      MessageAction cancel);
    WarningMessController* ShowMessageWithYesCloseButton(WarningMessController* messageTemplate,
                                                         const std::string& caption, const std::string& message,
                                                         MessageAction yes, MessageAction cancel);
    WarningMessController* ShowMessageWithYesNoButton(WarningMessController* messageTemplate,
                                                      const std::string& caption, const std::string& message,
                                                      MessageAction yes, MessageAction no);
    WarningMessController* ShowMessageWithYesNoCloseButton(WarningMessController* messageTemplate,
                                                           const std::string& caption, const std::string& message,
                                                           MessageAction yes, MessageAction cancel, MessageAction no);
    WarningMessController* ShowMessage(const std::string& caption, const std::string& message, float showTime,
                                       MessageAction completion);
    WarningMessController* ShowMessage(WarningMessController* messageTemplate, const std::string& caption,
                                       const std::string& message, float showTime, MessageAction completion);

    // Makes a window from a template under `parent`, placed as its fader's options say, controls off.
    // With a position: the window's options take it as their custom position first.
    static PopUpsController* CreateWindow(const PopUpsController* popUpTemplate, engine::Transform* parent,
                                          const engine::Vector3* position = nullptr);

protected:
    void awake() override;
    void start() override { Start(); }
    virtual void Start();

private:
    WarningMessController* CreateMessage(WarningMessController* messageTemplate, const std::string& caption,
                                         const std::string& message, MessageAction yes, MessageAction cancel,
                                         MessageAction no);
    void opened(PopUpsController* window);
    void closed(PopUpsController* window);
    WindowAction openHandler(WindowAction then);
    WindowAction closeHandler(WindowAction then);
    PopUpsController* show(PopUpsController* window, WindowAction openAction, WindowAction closeAction);
};

}  // namespace Spinwell
