#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"

namespace Quillnet {

// Keep-alive holder of the Ludo game's once-per-run flag.
class ProfileManager : public engine::Component {
public:
    static inline engine::Handle<ProfileManager> instance;
    // The Ludo splash scene has been asked for in this process.
    bool ludoloaded = false;

protected:
    void awake() override;
};

// The launcher the lobby's game tiles call.
class GameSelection : public engine::Component {
public:
    // Through the scene loader; a scene the build lacks is the loader's one log line.
    void loadscene(int buildIndex);
    void loadscenebyname(const std::string& sceneName);
    // "LoginSplash" the first time in a run (with a "Loading..." toast), "MenuScene" afterwards.
    void OpenLudo();
    void ShowComingSoon();
};

// The category tab strip: highlights the tab that was tapped.
class SelectGamesMenu : public engine::Component {
public:
    // The highlight image of each tab; one is shown when its object is named like the tapped panel.
    std::vector<engine::Handle<engine::Image>> images;

    void ClickAllButton(engine::GameObject* panel);

protected:
    void remapReferences(const engine::Remap& remap) override;
};

}  // namespace Quillnet
