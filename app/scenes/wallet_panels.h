#pragma once

namespace engine {
class GameObject;
}
namespace Quillnet {
class Profile;
}

namespace app {

// The home screen's wallet bar and its panels: add cash (plan chips, custom amount, the payment
// dialogue, manual UPI, purchase history), the USDT and crypto deposits, withdrawals with their
// log, and the statement.
void buildWalletPanels(engine::GameObject* canvas, Quillnet::Profile* profile);

}  // namespace app
