#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "lobby/records/account_records.h"

namespace Quillnet {

class Profile;

// The welcome bonus popup: day tiles with their amounts and collected marks, and a collect
// button. It opens by itself once per run when a day is waiting, and from the lobby's button.
class DailyRewards : public engine::Component {
public:
    engine::Handle<engine::Transform> dailyrewardpanel;
    // Day tiles in day order: child 1 carries the amount label, the first child of child 0 the mark.
    std::vector<engine::Handle<engine::GameObject>> dailyrewardlist;
    // The last welcome-bonus reply.
    WelcomBonusRoot bonus;
    // The automatic opening has been tried in this process.
    static inline bool rewardsShown = false;

    engine::Handle<engine::Transform> content;
    engine::Handle<engine::Button> collectButton;
    engine::Handle<Profile> profile;

    // The lobby's bonus button.
    void DailyRewardButton();
    // The collect button: ignored while a collect is on its way.
    void Collect();
    engine::Task<void> ShowRewards(bool click);
    engine::Task<void> collectRewards();

    bool collecting() const { return collecting_; }

protected:
    void awake() override;
    void remapReferences(const engine::Remap& remap) override;

private:
    void FillTiles();
    bool collecting_ = false;
};

}  // namespace Quillnet
