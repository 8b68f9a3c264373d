#pragma once

namespace engine {
class Scene;
}

namespace app {

// "LoginRegister": the account screen with its login, sign-up, OTP, forgotten-password and
// reset panels.
void buildLoginRegister(engine::Scene& scene);

// "HomePage" (the lobby, build index 2): the home screen's header with the profile and balance,
// its refresh button and the settings panel.
void buildHomePage(engine::Scene& scene);

}  // namespace app
