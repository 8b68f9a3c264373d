/*
 * Builds the hidden bonus popup with seven day tiles and wires its buttons to one DailyRewards
 * component on the canvas. The canvas must already carry its Profile, because the component's
 * profile link is read from there while building.
 */
#include <string>

#include "app/scenes/home_panels.h"
#include "engine/ui/widget_builders.h"
#include "foundation/popup_util.h"
#include "lobby/daily_rewards.h"
#include "lobby/profile.h"

namespace app {

namespace w = engine::widgets;

void buildHomeBonus(engine::GameObject* canvas, engine::GameObject* header) {
    // Beside the home screen: a collect refreshes the wallet there.
    auto* rewards = canvas->addComponent<Quillnet::DailyRewards>();
    rewards->profile = canvas->getComponent<Quillnet::Profile>();
    auto* panel = w::panel("BonusPanel", canvas, false);
    rewards->dailyrewardpanel = panel->transform();
    auto* days = w::panel("Days", panel);
    rewards->content = days->transform();
    // The number in the name is one more than i: i = 0 makes Day1 and i = 6 makes Day7, added in
    // that order.
    for (int i = 0; i < 7; ++i) {
        auto* day = w::panel("Day" + std::to_string(i + 1), days);
        // Mark stays active while its Collected child starts hidden. Mark is added before Amount,
        // so it comes first of the two among the day's children.
        auto* markHolder = w::panel("Mark", day);
        w::label("Collected", markHolder, "Collected")->gameObject()->setActive(false);
        w::label("Amount", day);
        rewards->dailyrewardlist.emplace_back(day);
    }
    auto* collect = w::button("Collect", panel, "Collect");
    collect->onClick.addSceneListener(rewards, &Quillnet::DailyRewards::Collect);
    rewards->collectButton = collect;
    engine::Handle<engine::GameObject> popup(panel);
    w::button("Close", panel, "Close")->onClick.addListener(rewards, [popup] {
        Quillnet::PopUpUtil::ButtonCancel(popup.get());
    });
    w::button("Bonus", header, "Welcome bonus")->onClick.addSceneListener(rewards,
                                                                       &Quillnet::DailyRewards::DailyRewardButton);
}

}  // namespace app
