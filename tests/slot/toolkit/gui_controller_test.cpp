// The window layer: when a window counts as open, the order of its actions, message boxes and
// their answers, finding by description, and the windows that close before they have opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/slot/toolkit/window_fixture.h"

namespace {

using namespace windowtest;

// Drives the window layer through a stepped clock: each run lets the opening and closing fades
// advance by a given time, and the checks look at the state between the runs. A window shown by
// the controller joins its list when the opening ends, leaves it when the closing ends, and is
// then destroyed. Message boxes follow the same path and hold the pressed button's action back
// until the box has closed. Windows are watched through engine::Handle, which turns false when its
// object is destroyed.
TEST_F(WindowTest, AWindowCountsAsOpenFromTheEndOfItsOpeningToTheEndOfItsClosing) {
    PopUpsController* tmpl = makeTemplate("pay table");
    std::vector<std::string> calls;
    // HasNoPopUp becomes "0" or "1" in the string, so each entry records whether the list was
    // already updated when the caller's action ran.
    PopUpsController* w = gui->ShowPopUp(
        tmpl, [&](PopUpsController*) { calls.push_back("open " + std::to_string(gui->HasNoPopUp())); },
        [&](PopUpsController*) { calls.push_back("close " + std::to_string(gui->HasNoPopUp())); });
    ASSERT_NE(w, nullptr);
    // The flag is set at once, while the list and IsVisible wait for the opening to end, which
    // falls between 0.1 and 0.25 seconds here.
    EXPECT_TRUE(w->open);
    EXPECT_FALSE(buttonOf(w, "Panel/Ok")->interactable()) << "controls stay off while it opens";
    run(0.1f);
    EXPECT_TRUE(gui->HasNoPopUp());
    EXPECT_FALSE(w->IsVisible());
    run(0.15f);
    EXPECT_FALSE(gui->HasNoPopUp());
    EXPECT_TRUE(w->IsVisible());
    EXPECT_TRUE(buttonOf(w, "Panel/Ok")->interactable());
    EXPECT_EQ(gui->GetAllPopUps(), std::vector<PopUpsController*>{w});
    EXPECT_EQ(gui->GetPopUpWindowByDescription("pay table"), w);

    engine::Handle<PopUpsController> handle(w);
    w->CloseWindow();
    EXPECT_FALSE(buttonOf(w, "Panel/Ok")->interactable());
    run(0.1f);
    EXPECT_FALSE(gui->HasNoPopUp());
    run(0.15f);
    EXPECT_TRUE(gui->HasNoPopUp());
    EXPECT_FALSE(handle) << "destroyed once its closing animation has ended";
    // The controller's handler runs before the caller's action: the list is already empty then.
    EXPECT_EQ(calls, (std::vector<std::string>{"open 0", "close 1"}));
}

TEST_F(WindowTest, AWindowClosedWhileStillOpeningIsNeverListedAndIsDestroyed) {
    WindowOpions quickOut = fadeOptions();
    // Shortens only the closing fade, so that a close at 0.02 seconds ends at about 0.07, before
    // the opening would.
    quickOut.outFadeAnim.time = 0.05f;
    PopUpsController* tmpl = makeTemplate("level up", quickOut);
    int opened = 0, closed = 0;
    PopUpsController* w = gui->ShowPopUp(tmpl, [&](PopUpsController*) { ++opened; }, [&](PopUpsController*) { ++closed; });
    engine::Handle<PopUpsController> handle(w);
    run(0.02f);
    w->CloseWindow();  // its closing ends before its opening would
    run(0.5f);
    EXPECT_EQ(closed, 1);
    // Whether the open action ran is left free; what counts is that the close action ran once and
    // the list is empty.
    EXPECT_LE(opened, 1);
    EXPECT_FALSE(handle);
    EXPECT_TRUE(gui->HasNoPopUp()) << "a window that never finished opening must not stay listed";
    EXPECT_TRUE(gui->GetAllPopUps().empty());
}

TEST_F(WindowTest, ShowAndCloseHappenOncePerWindow) {
    PopUpsController* w = gui->ShowPopUp(makeTemplate("chest"));
    int opens = 0, closes = 0;
    // Joining after ShowPopUp is early enough, because the event is raised at the end of the
    // opening and not inside the call.
    w->OpenEvent.Add([&](PopUpsController*) { ++opens; });
    w->CloseEvent.Add([&](PopUpsController*) { ++closes; });
    w->ShowWindow();
    run(0.3f);
    w->CloseWindow();
    w->CloseWindow(false);
    run(0.3f);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(closes, 1);
}

TEST_F(WindowTest, FindingByDescriptionComparesExactlyAndLogsAMiss) {
    PopUpsController* a = makeTemplate("a");
    PopUpsController* b = makeTemplate("b");
    // The empty slot before b shows that the search steps over null entries.
    gui->popUpTemplates = {a, nullptr, b};
    EXPECT_EQ(gui->GetPopUpTemplateByDescription("b"), b);
    EXPECT_EQ(gui->GetPopUpTemplateByDescription("B"), nullptr);
    EXPECT_EQ(gui->GetPopUpTemplateByDescription(""), nullptr);
    EXPECT_EQ(gui->ShowPopUpByDescription("x"), nullptr);
    EXPECT_TRUE(log.contains("Template not found : x"));
    // Windows are searched apart from templates, so a known template that has not been shown is
    // still a miss.
    EXPECT_EQ(gui->GetPopUpWindowByDescription("a"), nullptr);
    EXPECT_TRUE(log.contains("Window not found : a"));

    PopUpsController* w = gui->ShowPopUpByDescription("a");
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w, a);
    EXPECT_EQ(w->description, "a");
    EXPECT_EQ(w->transform()->parent(), gui->transform());
    EXPECT_TRUE(w->gameObject()->activeInHierarchy());
    EXPECT_FALSE(a->gameObject()->activeSelf()) << "the template stays as it was";
}

TEST_F(WindowTest, TheCreationPositionPlacesThePanel) {
    WindowOpions o = fadeOptions();
    o.instantiatePosition = Position::LeftMiddleOut;
    PopUpsController* w = gui->ShowPopUp(makeTemplate("left", o));
    const engine::Vector3 p = w->getComponent<GuiFader_v2>()->guiPanel->position();
    EXPECT_FLOAT_EQ(p.x, -400.0f - 100.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);

    o.instantiatePosition = Position::CustomPosition;
    PopUpsController* c = gui->ShowPopUp(makeTemplate("custom", o), gui->transform(), engine::Vector3(12, 34, 5), {}, {});
    const engine::Vector3 q = c->getComponent<GuiFader_v2>()->guiPanel->position();
    EXPECT_FLOAT_EQ(q.x, 12.0f);
    EXPECT_FLOAT_EQ(q.y, 34.0f);
    // The given position had z = 5; only x and y are taken over and the panel stays at depth 0.
    EXPECT_FLOAT_EQ(q.z, 0.0f);
}

// Names the buttons one kind of box has; the same flags choose the call that shows it and the
// buttons expected to be active.
struct BoxCase {
    const char* name;
    bool yes, cancel, no;
};

// Every button each box shows, pressed in turn: only that button's action runs, after the box closed.
TEST_F(WindowTest, AMessageBoxShowsTheButtonsItWasGivenAndAnswersWithThePressedOne) {
    const std::vector<BoxCase> boxes = {
        {"close", false, true, false}, {"yes/close", true, true, false}, {"yes/no", true, false, true},
        {"yes/close/no", true, true, true}};
    makeMessageTemplate();
    for (const BoxCase& box : boxes) {
        // Pressing a button closes the box, so each shown button gets a box of its own: 1 + 2 + 2
        // + 3 = 8 in all.
        for (const char* pressed : {"Yes", "Cancel", "No"}) {
            const bool shown = std::string(pressed) == "Yes" ? box.yes : std::string(pressed) == "Cancel" ? box.cancel : box.no;
            if (!shown) continue;
            std::vector<std::string> answers;
            bool closedWhenAnswered = false;
            // Declared before the actions because they capture it by reference, and filled once
            // the box exists. That works because no action runs during the showing call.
            engine::Handle<WarningMessController> handle;
            auto action = [&](const char* which) {
                return [&, which] {
                    answers.push_back(which);
                    // True only if the box has left the list and is hidden but not yet destroyed,
                    // which places the action between the end of closing and the destruction.
                    closedWhenAnswered = handle && !handle->IsVisible() && gui->HasNoPopUp();
                };
            };
            MessageAction yes = box.yes ? MessageAction(action("Yes")) : MessageAction();
            MessageAction cancel = box.cancel ? MessageAction(action("Cancel")) : MessageAction();
            MessageAction no = box.no ? MessageAction(action("No")) : MessageAction();
            WarningMessController* m = nullptr;
            if (box.yes && box.cancel && box.no)
                m = gui->ShowMessageWithYesNoCloseButton("Caption", "Text", yes, cancel, no);
            else if (box.yes && box.cancel)
                m = gui->ShowMessageWithYesCloseButton("Caption", "Text", yes, cancel);
            else if (box.yes && box.no)
                m = gui->ShowMessageWithYesNoButton("Caption", "Text", yes, no);
            else
                m = gui->ShowMessageWithCloseButton("Caption", "Text", cancel);
            ASSERT_NE(m, nullptr) << box.name;
            handle = m;
            EXPECT_EQ(m->Caption(), "Caption");
            EXPECT_EQ(m->Message(), "Text");
            EXPECT_EQ(m->yesButton->gameObject()->activeSelf(), box.yes) << box.name;
            EXPECT_EQ(m->cancelButton->gameObject()->activeSelf(), box.cancel) << box.name;
            EXPECT_EQ(m->noButton->gameObject()->activeSelf(), box.no) << box.name;
            EXPECT_FALSE(buttonOf(m, (std::string("Panel/") + pressed).c_str())->click()) << "off while opening";
            run(0.3f);
            ASSERT_TRUE(buttonOf(m, (std::string("Panel/") + pressed).c_str())->click()) << box.name << " " << pressed;
            EXPECT_TRUE(answers.empty()) << "the action waits for the box to close";
            run(0.3f);
            EXPECT_EQ(answers, std::vector<std::string>{pressed}) << box.name;
            EXPECT_TRUE(closedWhenAnswered);
            EXPECT_FALSE(handle);
        }
    }
}

TEST_F(WindowTest, PressingYesTwiceClosesOnce) {
    makeMessageTemplate();
    int yes = 0, cancel = 0;
    WarningMessController* m = gui->ShowMessageWithYesCloseButton("c", "m", [&] { ++yes; }, [&] { ++cancel; });
    run(0.3f);
    // These call the handlers directly and so pass by the buttons, which are off during closing.
    // The box itself has to keep the first answer and ignore the later ones.
    m->Yes_Click();
    m->Cancel_Click();
    m->Yes_Click();
    run(0.3f);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(cancel, 0);
}

TEST_F(WindowTest, ATimedMessageHasNoButtonsAndCallsItsActionBeforeClosing) {
    makeMessageTemplate();
    float doneAt = -1.0f;
    WarningMessController* m = gui->ShowMessage("Saved", "Your coins are safe", 2.0f, [&] { doneAt = engine::Time::time(); });
    engine::Handle<WarningMessController> handle(m);
    EXPECT_FALSE(m->yesButton->gameObject()->activeSelf());
    EXPECT_FALSE(m->cancelButton->gameObject()->activeSelf());
    EXPECT_FALSE(m->noButton->gameObject()->activeSelf());
    // The two seconds count from the showing call, opening included. After 1.9 the action has not
    // run, and at 2.05 it has.
    const float start = engine::Time::time();
    run(1.9f);
    EXPECT_LT(doneAt, 0.0f);
    run(0.15f);
    EXPECT_NEAR(doneAt - start, 2.0f, 0.02f);
    EXPECT_TRUE(handle) << "the box only starts closing then";
    EXPECT_TRUE(m->close);
    run(0.3f);
    EXPECT_FALSE(handle);
}

TEST_F(WindowTest, ADelayedCloseWithoutAWindowLayerLogsAndWaitsOnTheWindow) {
    engine::GameObject* holder = engine::GameObject::create("Holder");
    rectOf(holder, {800, 600});
    // The window hangs under its own holder, so destroying the controller's object below does not
    // take it along.
    PopUpsController* w = gui->ShowPopUp(makeTemplate("lonely"), holder->transform(), {}, {});
    run(0.3f);
    engine::destroyImmediate(gui->gameObject());
    ASSERT_FALSE(GuiController::Instance);
    bool done = false;
    w->CloseWindow(0.5f, [&] { done = true; });
    EXPECT_TRUE(log.contains("without a GuiController"));
    // Without a controller the window waits out the 0.5 seconds itself, and 0.6 is enough for the
    // action and the start of the closing.
    run(0.6f);
    EXPECT_TRUE(done);
    EXPECT_TRUE(w->close);
}

TEST_F(WindowTest, CreateWindowGoesThroughTheSceneController) {
    PopUpsController* tmpl = makeTemplate("menu");
    PopUpsController* w = tmpl->CreateWindow();
    ASSERT_NE(w, nullptr);
    run(0.3f);
    EXPECT_FALSE(gui->HasNoPopUp());
    engine::Handle<PopUpsController> handle(w);
    tmpl->CreateWindowAndClose(0.5f);
    run(0.3f);
    // At 0.3 seconds both windows are listed. By 0.8 the second has waited its 0.5 and faded out,
    // and w, which had no delay, remains.
    EXPECT_EQ(gui->GetAllPopUps().size(), 2u);
    run(0.5f);
    EXPECT_EQ(gui->GetAllPopUps(), std::vector<PopUpsController*>{w});
}

TEST_F(WindowTest, ASecondControllerRemovesItself) {
    engine::GameObject* other = engine::GameObject::create("Gui2");
    other->addComponent<GuiController>();
    engine::Handle<engine::GameObject> handle(other);
    // The whole object goes, not just the component, and the check comes after a clock step
    // because the removal need not happen inside addComponent.
    clock.step();
    EXPECT_FALSE(handle);
    EXPECT_EQ(GuiController::Instance.get(), gui);
}

}  // namespace
