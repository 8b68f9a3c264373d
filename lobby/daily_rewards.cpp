/*
 * Fetches the welcome bonus state, decides whether to show its popup, and collects the bonus on
 * request. Waking and the lobby button share one flow, which stores the reply in a member that the
 * tile filling then reads, so the reply must arrive before the tiles are filled. Collecting is a
 * separate request that ends with a toast, a wallet refresh and the popup being closed.
 */
#include "lobby/daily_rewards.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "foundation/api_manager.h"
#include "foundation/common_util.h"
#include "foundation/configuration.h"
#include "foundation/loader_util.h"
#include "foundation/popup_util.h"
#include "foundation/records/messageprint.h"
#include "lobby/profile.h"

namespace Quillnet {
namespace {

// Null in gives null out, so calls can be nested to walk down several levels with one check at the
// end.
engine::Transform* Child(engine::Transform* t, int index) {
    return t && t->childCount() > index ? t->getChild(index) : nullptr;
}

}  // namespace

void DailyRewards::awake() {
    if (rewardsShown) return;
    // Set before the request goes out, so a failed automatic attempt is not repeated by a later
    // instance.
    rewardsShown = true;
    startTask(ShowRewards(false), "welcome bonus");
}

void DailyRewards::remapReferences(const engine::Remap& remap) {
    remap(dailyrewardpanel);
    remap(dailyrewardlist);
    remap(content);
    remap(collectButton);
    remap(profile);
}

void DailyRewards::DailyRewardButton() { startTask(ShowRewards(true), "welcome bonus"); }

void DailyRewards::Collect() {
    if (collecting_) {
        engine::Log::info("Welcome bonus collect already on its way: this tap is ignored");
        return;
    }
    startTask(collectRewards(), "welcome bonus collect");
}

engine::Task<void> DailyRewards::ShowRewards(bool click) {
    CommonUtil::CheckLog("+ API-Call + ShowRewards");
    // Emptied before the wait, so the previous reply's days are not read while the new request is
    // under way or after it throws.
    bonus = WelcomBonusRoot{};
    FormData form{{"user_id", Configuration::GetId()}, {"token", Configuration::GetToken()}};
    bonus = co_await Backend().Post<WelcomBonusRoot>(Configuration::Welcomebonus, std::move(form));
    const int days = bonus.welcome_bonus ? static_cast<int>(bonus.welcome_bonus->size()) : 0;
    engine::Log::info("bonus.collected_days" + std::to_string(bonus.collected_days));
    engine::Log::info("bonus.welcome_bonus.Count" + std::to_string(days));
    engine::GameObject* panel = dailyrewardpanel ? dailyrewardpanel->gameObject() : nullptr;
    if (bonus.collected_days > days) {
        PopUpUtil::ButtonClick(panel);
        co_return;
    }
    engine::Log::info("RES_check + Welcome Count " + std::to_string(days));
    // The automatic opening needs an uncollected today and days left over: with 7 days listed, 3
    // collected and today "0" it opens, while 7 collected keeps it shut. A click skips this test.
    if (!click && !(bonus.today_collected == "0" && days != bonus.collected_days)) co_return;
    FillTiles();
    if (panel) panel->setActive(false);
    engine::Log::info("RES_check + Open daily rewards");
    PopUpUtil::ButtonClick(panel);
}

// Never past the tiles the popup has, nor past the days the reply holds.
void DailyRewards::FillTiles() {
    const std::vector<WelcomeBonus> none;
    const std::vector<WelcomeBonus>& days = bonus.welcome_bonus ? *bonus.welcome_bonus : none;
    if (days.size() > dailyrewardlist.size())
        engine::Log::error("Welcome bonus has " + std::to_string(days.size()) + " days for " +
                           std::to_string(dailyrewardlist.size()) + " tiles: the extra days are not shown");
    const std::size_t count = std::min(days.size(), dailyrewardlist.size());
    for (std::size_t i = 0; i < count; ++i) {
        engine::GameObject* tile = dailyrewardlist[i].get();
        if (!tile) continue;
        if (engine::Transform* amount = Child(tile->transform(), 1))
            if (auto* label = amount->gameObject()->getComponent<engine::Text>()) label->setText(days[i].coin);
        // Tiles count from 0, so 3 collected days mark tiles 0, 1 and 2. Marks are only switched
        // on here, never off.
        if (static_cast<int>(i) < bonus.collected_days)
            if (engine::Transform* mark = Child(Child(tile->transform(), 0), 0)) mark->gameObject()->setActive(true);
    }
}

engine::Task<void> DailyRewards::collectRewards() {
    collecting_ = true;
    CommonUtil::CheckLog("+ API-Call + profile");
    FormData form{{"user_id", Configuration::GetId()}, {"token", Configuration::GetToken()}};
    messageprint reply;
    try {
        reply = co_await Backend().Post<messageprint>(Configuration::Collect_welcome_bonus, std::move(form));
    } catch (...) {
        // The flag must drop on the failing path too, or Collect() would ignore every later tap.
        // The rethrow still hands the failure to whoever runs the task.
        collecting_ = false;
        throw;
    }
    collecting_ = false;
    if (LoaderUtil* loader = LoaderUtil::instance.get()) loader->ShowToast(reply.message);
    // The wallet routine is started on the home screen, the component it belongs to, and is not
    // awaited, so the popup closes without waiting for the new balance.
    if (Profile* home = getComponent<Profile>()) home->startRoutine(home->UpdateWallet());
    else
        engine::Log::error("No home screen beside the welcome bonus: the wallet is not refreshed");
    PopUpUtil::ButtonCancel(dailyrewardpanel ? dailyrewardpanel->gameObject() : nullptr);
}

}  // namespace Quillnet
