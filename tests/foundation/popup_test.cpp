// Popup show and hide with the dim overlay, and the popup component's grow and shrink.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/graphic.h"
#include "foundation/open_popup.h"
#include "foundation/popup_util.h"
#include "tests/foundation/app_fixture.h"

namespace {

using namespace Quillnet;
using engine::GameObject;
using engine::Vector3;

float scaleX(const GameObject* g) { return g->transform()->localScale().x; }

class PopupTest : public ::testing::Test {
protected:
    engine::VirtualClock clock;
    engine::LogCapture log;

    // Builds an overlay under its own parent. The object's name is what the tests count in the
    // log, once for each overlay found. It starts inactive by default because showing a popup has
    // to find an overlay that is switched off.
    GameObject* overlay(const char* parentName = "Canvas", bool active = false) {
        GameObject* parent = GameObject::create(parentName);
        GameObject* o = GameObject::create("Blackin", parent);
        o->addComponent<engine::Image>();
        o->setActive(active);
        return o;
    }
};

TEST_F(PopupTest, ShowGrowsThePanelToItsSizeAndTurnsTheOverlayOn) {
    GameObject* dim = overlay();
    GameObject* panel = GameObject::create("Panel");
    panel->setActive(false);
    PopUpUtil::ButtonClick(panel);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(dim->activeSelf());
    // No frame has passed yet, so the zero scale is set by the call itself; otherwise the panel
    // would flash at full size for a frame.
    EXPECT_EQ(scaleX(panel), 0.0f);
    EXPECT_EQ(log.count("Blackin"), 1u);
    clock.advance(0.15f);
    EXPECT_GT(scaleX(panel), 0.5f);
    // 0.35 s in total, by which time the growth has ended exactly at the scale the panel had
    // before the call.
    clock.advance(0.2f);
    EXPECT_EQ(panel->transform()->localScale(), Vector3::one());
}

TEST_F(PopupTest, HideShrinksThenDeactivatesAtTheFormerScaleAndTurnsTheOverlayOff) {
    GameObject* dim = overlay("Canvas", true);
    GameObject* panel = GameObject::create("Panel");
    PopUpUtil::ButtonCancel(panel);
    EXPECT_FALSE(dim->activeSelf());
    clock.advance(0.15f);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_LT(scaleX(panel), 1.0f);
    clock.advance(0.1f);
    EXPECT_FALSE(panel->activeSelf());
    // The scale comes back together with the deactivation. A later ButtonClick takes the scale it
    // finds as its target, so a panel left at zero would grow to zero and stay invisible.
    EXPECT_EQ(panel->transform()->localScale(), Vector3::one());
}

TEST_F(PopupTest, ShowingAgainMidwayTakesTheScaleOfThatMomentAsTheTarget) {
    GameObject* panel = GameObject::create("Panel");
    PopUpUtil::ButtonClick(panel);
    clock.advance(0.05f);
    const float midway = scaleX(panel);
    ASSERT_GT(midway, 0.0f);
    ASSERT_LT(midway, 1.0f);
    // The second call reads the half-grown scale as the full size. If the panel stood at 0.4 at
    // that moment, it would end at 0.4 and not at 1.
    PopUpUtil::ButtonClick(panel);
    clock.advance(1.0f);
    EXPECT_FLOAT_EQ(scaleX(panel), midway);
}

TEST_F(PopupTest, OnlyTheLastOverlayFoundIsSwitched) {
    GameObject* first = overlay("A", false);
    GameObject* last = overlay("B", false);
    PopUpUtil::ButtonClick(GameObject::create("Panel"));
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(last->activeSelf());
    // Both overlays are found and logged, though just the last one is switched.
    EXPECT_EQ(log.count("Blackin"), 2u);
}

TEST_F(PopupTest, OfAnActiveAndAnInactiveOverlayOnlyTheLastFoundIsSwitched) {
    GameObject* first = overlay("A", true);
    GameObject* last = overlay("B", false);
    GameObject* panel = GameObject::create("Panel");
    // The cancel reaches only B, which is off already, so A stays lit even though the popup
    // closes.
    PopUpUtil::ButtonCancel(panel);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_FALSE(last->activeSelf());
    // Lets the shrink finish and the scale return before the panel is shown again.
    clock.advance(0.3f);
    PopUpUtil::ButtonClick(panel);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_TRUE(last->activeSelf());
    // Two overlays logged by each of two calls: 2 * 2 = 4.
    EXPECT_EQ(log.count("Blackin"), 4u);
}

TEST_F(PopupTest, WithoutAnOverlayThePanelStillOpensAndCloses) {
    GameObject* panel = GameObject::create("Panel");
    PopUpUtil::ButtonClick(panel);
    clock.advance(0.4f);
    EXPECT_EQ(scaleX(panel), 1.0f);
    PopUpUtil::ButtonCancel(panel);
    clock.advance(0.3f);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(PopupTest, AnEnabledPopupWaitsInRealTimeThenGrows) {
    engine::Time::setTimeScale(0.5f);  // a game-time wait would last 0.4 s
    GameObject* root = GameObject::create("Root");
    GameObject* panel = GameObject::create("Panel", root);
    // The component is added while the panel is inactive, so the opening begins at setActive(true)
    // and the times below count from there.
    panel->setActive(false);
    panel->addComponent<OpenPopup>();
    panel->setActive(true);
    EXPECT_EQ(scaleX(panel), 0.0f);
    clock.advance(0.18f);
    EXPECT_EQ(scaleX(panel), 0.0f);
    // 0.30 s in total: past a wait of 0.2 s in real time, but short of the 0.4 s the same wait
    // would take in game time at half speed. Growth seen here proves which clock is used.
    clock.advance(0.12f);
    EXPECT_GT(scaleX(panel), 0.0f);
    clock.advance(0.5f);
    EXPECT_EQ(scaleX(panel), 1.0f);
    // The time scale is global and would slow the tests that follow. The checks above are EXPECTs,
    // which don't return early, so this line is reached even when one fails.
    engine::Time::setTimeScale(1.0f);
}

TEST_F(PopupTest, APopupOpensWhileTheGameIsPaused) {
    // At scale zero game time stands still, so both the wait and the growth have to run on real
    // time or the panel would stay at zero.
    engine::Time::setTimeScale(0.0f);
    GameObject* panel = GameObject::create("Panel", GameObject::create("Root"));
    panel->setActive(false);
    panel->addComponent<OpenPopup>();
    panel->setActive(true);
    clock.advance(0.5f);
    EXPECT_EQ(scaleX(panel), 1.0f);
    engine::Time::setTimeScale(1.0f);
}

TEST_F(PopupTest, ADisabledPopupLogsItsRootAndDeactivatesItsPanel) {
    GameObject* root = GameObject::create("PopupRoot");
    GameObject* body = GameObject::create("Body", root);
    GameObject* target = GameObject::create("Target");
    auto* popup = body->addComponent<OpenPopup>();
    popup->Penal = target;
    // Lets the opening finish, so that the body's scale of 1 below is a settled value and not a
    // stage of the growth.
    clock.advance(0.5f);
    popup->setEnabled(false);
    EXPECT_TRUE(log.contains("Root:PopupRoot"));
    EXPECT_EQ(scaleX(body), 1.0f);
    clock.advance(0.3f);
    // With Penal set, the shrink and deactivation go to that object; the root is only named in the
    // log and the body keeps its scale.
    EXPECT_FALSE(target->activeSelf());
    EXPECT_TRUE(root->activeSelf());
}

TEST_F(PopupTest, WithoutAPanelTheDisableDeactivatesTheRoot) {
    GameObject* root = GameObject::create("PopupRoot");
    GameObject* body = GameObject::create("Body", root);
    // Penal is left unset, so the close falls back to the topmost object of the hierarchy.
    auto* popup = body->addComponent<OpenPopup>();
    clock.advance(0.5f);
    popup->setEnabled(false);
    clock.advance(0.3f);
    EXPECT_FALSE(root->activeSelf());
}

TEST_F(PopupTest, APopupOpenedAgainRightAfterClosingStaysOpen) {
    GameObject* panel = GameObject::create("Panel");
    auto* popup = panel->addComponent<OpenPopup>();
    // The popup is its own panel here, so the close started by deactivating it aims at the same
    // object that is reopened 0.05 s later.
    popup->Penal = panel;
    clock.advance(0.5f);
    panel->setActive(false);
    clock.advance(0.05f);
    panel->setActive(true);
    // A close is over within 0.3 s in the tests above, so after a full second a leftover shrink or
    // deactivation from the first close would have shown.
    clock.advance(1.0f);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(scaleX(panel), 1.0f);
}

TEST_F(PopupTest, ClosePanelShrinksDeactivatesAndRestoresTheScaleLater) {
    auto* popup = GameObject::create("Popup")->addComponent<OpenPopup>();
    GameObject* panel = GameObject::create("Details");
    popup->ClosePanel(panel);
    clock.advance(0.25f);
    EXPECT_FALSE(panel->activeSelf());
    // Unlike PopUpUtil, ClosePanel leaves the panel at zero when it deactivates it; the scale and
    // the log line follow in a second stage.
    EXPECT_EQ(scaleX(panel), 0.0f);
    clock.advance(0.25f);
    EXPECT_TRUE(log.contains("RES_Check + back Details"));
    EXPECT_EQ(scaleX(panel), 1.0f);
}

TEST_F(PopupTest, ClosePanelKeepsTheBackPanelAtZeroAndIgnoresAnInactivePanel) {
    auto* popup = GameObject::create("Popup")->addComponent<OpenPopup>();
    // The name decides the outcome: a panel called backpanel gets the same log line but stays at
    // zero scale.
    GameObject* back = GameObject::create("backpanel");
    popup->ClosePanel(back);
    clock.advance(0.6f);
    EXPECT_FALSE(back->activeSelf());
    EXPECT_EQ(scaleX(back), 0.0f);
    EXPECT_TRUE(log.contains("RES_Check + back backpanel"));

    GameObject* hidden = GameObject::create("Hidden");
    hidden->setActive(false);
    // An inactive panel is turned away at once: no shrink, no later stage and therefore no log
    // line.
    popup->ClosePanel(hidden);
    clock.advance(0.6f);
    EXPECT_EQ(scaleX(hidden), 1.0f);
    EXPECT_FALSE(log.contains("+ back Hidden"));
}

TEST_F(PopupTest, OnCloseObjectLeavesThePanelInactiveAtFullScale) {
    GameObject* root = GameObject::create("Screen");
    auto* popup = GameObject::create("Popup", root)->addComponent<OpenPopup>();
    GameObject* panel = GameObject::create("Notice");
    popup->OnCloseObject(panel);
    // The root logged is that of the popup's own hierarchy, not of the panel passed in.
    EXPECT_TRUE(log.contains("Root:Screen"));
    clock.advance(0.25f);
    EXPECT_FALSE(panel->activeSelf());
    // Full scale is back by 0.25 s, a moment at which ClosePanel still holds its panel at zero.
    EXPECT_EQ(scaleX(panel), 1.0f);
}

}  // namespace
