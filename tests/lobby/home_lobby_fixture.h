#pragma once

// The home lobby's side panels against the sandbox: a lobby scene holding the home screen with its
// banner strip, game grid, history tiles, notifications panel and welcome bonus popup, built the
// way the app's scene lays them out but small enough to check by hand.

#include <string>
#include <vector>

#include "engine/ui/grid_layout_group.h"
#include "engine/ui/scroll_rect.h"
#include "lobby/banner_manager.h"
#include "lobby/daily_rewards.h"
#include "lobby/game_selection.h"
#include "lobby/notification_manager.h"
#include "tests/lobby/lobby_fixture.h"

namespace testsupport {

struct HomeLobby {
    Quillnet::Profile* profile = nullptr;
    Quillnet::BannerManager* banners = nullptr;
    engine::GameObject* welcomePopup = nullptr;
    engine::ScrollRect* bannerScroll = nullptr;
    Quillnet::NotificationManager* notifications = nullptr;
    engine::GameObject* notificationsPanel = nullptr;
    engine::GameObject* noData = nullptr;
    engine::GameObject* picturePopup = nullptr;
    engine::Image* picture = nullptr;
    Quillnet::DailyRewards* rewards = nullptr;
    engine::GameObject* bonusPanel = nullptr;
    engine::GameObject* grid = nullptr;
    engine::GameObject* gameContent = nullptr;
    Quillnet::GameSelection* launcher = nullptr;
    Quillnet::SelectGamesMenu* tabs = nullptr;
};

inline HomeLobby* gLobby = nullptr;
// How many day tiles the bonus popup gets (tests of longer replies change it).
inline int gDayTiles = 7;
// Whether the welcome bonus component is part of the scene (it asks the backend when created).
inline bool gWithRewards = false;

inline std::vector<engine::Handle<engine::GameObject>> makeTiles(const std::string& prefix, int count,
                                                                 engine::GameObject* parent) {
    std::vector<engine::Handle<engine::GameObject>> out;
    for (int i = 0; i < count; ++i) out.emplace_back(w::panel(prefix + std::to_string(i), parent, true));
    return out;
}

inline void buildHomeLobby(engine::Scene& scene) {
    buildTestHome(scene);
    static HomeLobby lobby;
    lobby = {};
    gLobby = &lobby;
    Quillnet::Profile* p = gHome->profile;
    lobby.profile = p;
    engine::GameObject* canvas = p->gameObject();

    auto* strip = w::panel("Banners", canvas, true);
    auto* viewport = w::panel("Viewport", strip, true);
    lobby.bannerScroll = viewport->addComponent<engine::ScrollRect>();
    lobby.bannerScroll->setVerticalNormalizedPosition(1.0f);
    auto* content = w::panel("Content", viewport, true);
    auto* tile = w::panel("Banner", strip, false);
    tile->addComponent<engine::Image>();
    lobby.welcomePopup = w::panel("WelcomeBanner", canvas, false);
    auto* welcomePicture = w::panel("Picture", lobby.welcomePopup, true)->addComponent<engine::Image>();
    auto* banners = strip->addComponent<Quillnet::BannerManager>();
    banners->setEnabled(false);
    banners->banner_img = welcomePicture;
    banners->banner_obj = lobby.welcomePopup;
    banners->app_banner_template = tile;
    banners->bannerparent = content->transform();
    p->banner = banners;
    lobby.banners = banners;

    auto* games = w::panel("Games", canvas, true);
    lobby.launcher = games->addComponent<Quillnet::GameSelection>();
    lobby.tabs = games->addComponent<Quillnet::SelectGamesMenu>();
    lobby.grid = w::panel("Grid", games, true);
    lobby.grid->addComponent<engine::GridLayoutGroup>();
    lobby.gameContent = w::panel("Content", lobby.grid, true);
    p->gridlayoutgroup = lobby.grid;
    p->gamecontent = lobby.gameContent;
    auto* history = w::panel("History", games, true);
    for (const char* name : {"teen_patti", "poker", "andar_bahar", "id", "Aviator", "head_tails"})
        p->allhistory.emplace_back(w::panel(name, history, true));

    lobby.notificationsPanel = w::panel("NotificationsPanel", canvas, false);
    auto* n = lobby.notificationsPanel->addComponent<Quillnet::NotificationManager>();
    lobby.notifications = n;
    n->parent = w::panel("Rows", lobby.notificationsPanel, true)->transform();
    auto* row = w::panel("Row", lobby.notificationsPanel, false);
    row->addComponent<engine::Button>();
    w::panel("Background", row, true);
    w::label("Number", row);
    w::label("Message", row);
    w::label("Date", row);
    n->notificationrow = row;
    lobby.noData = w::panel("NoData", lobby.notificationsPanel, false);
    n->NOdata = lobby.noData;
    lobby.picturePopup = w::panel("Picture", lobby.notificationsPanel, false);
    lobby.picture = w::panel("Image", w::panel("Frame", lobby.picturePopup, true), true)->addComponent<engine::Image>();
    n->notificationbannerimg = lobby.picturePopup;

    if (gWithRewards) {
        auto* rewards = canvas->addComponent<Quillnet::DailyRewards>();
        lobby.rewards = rewards;
        lobby.bonusPanel = w::panel("BonusPanel", canvas, false);
        rewards->dailyrewardpanel = lobby.bonusPanel->transform();
        for (int i = 0; i < gDayTiles; ++i) {
            auto* day = w::panel("Day" + std::to_string(i), lobby.bonusPanel, true);
            w::panel("Collected", w::panel("Mark", day, true), false);
            w::label("Amount", day);
            rewards->dailyrewardlist.emplace_back(day);
        }
    }
}

class HomeLobbyTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        gDayTiles = 7;
        gWithRewards = false;
        Quillnet::DailyRewards::rewardsShown = false;
        engine::SceneManager::setBuildScene(2, "HomePage", &buildHomeLobby);
        store().setString("id", userId());
        store().setString("token", userToken());
        store().save();
    }

    // The lobby scene with its home screen's profile load and both follow-up chains done.
    HomeLobby& loadLobby() {
        openHome();
        EXPECT_TRUE(until([&] { return log.count("RES+Message:") >= 2; }));
        settle();
        return *gLobby;
    }

    // The lobby scene once the requests it started are answered (for tests that script the profile away).
    HomeLobby& openLobby() {
        openHome();
        settle();
        return *gLobby;
    }

    // The paths of the recorded picture downloads, in the order they were asked.
    std::vector<std::string> pictureRequests() {
        std::vector<std::string> out;
        for (const auto& r : sandbox.requests()) {
            const std::string path = r["path"].get<std::string>();
            if (path.rfind("/api/", 0) != 0) out.push_back(path);
        }
        return out;
    }

    static std::string labelOf(engine::GameObject* row, int child) {
        return row->transform()->getChild(child)->gameObject()->getComponent<engine::Text>()->text();
    }
};

}  // namespace testsupport
