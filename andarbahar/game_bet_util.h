#pragma once

// Chips, coins and their flights: the static operations the table's chip refresh, simulated
// betting and end-of-round payout use.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/math/vector3.h"
#include "engine/physics2d/collider2d.h"
#include "engine/render/particle_system.h"
#include "engine/ui/button.h"
#include "foundation/object_pool_util.h"

namespace Quillnet {

// Every coin object on the table, in the order it was placed.
using CoinPile = std::vector<engine::Handle<engine::GameObject>>;
using ChipList = std::vector<engine::Handle<engine::Button>>;
using GlowList = std::vector<engine::Handle<engine::ParticleSystem>>;
using AreaList = std::vector<engine::Handle<engine::Collider2D>>;
using ObjectList = std::vector<engine::Handle<engine::GameObject>>;

// The table's chip handlers the refresh calls for a selection.
struct ChipHandlers {
    std::function<void(int)> buttonClick;                   // the stake, a whole number
    std::function<void(engine::GameObject*)> clickedButton; // the selected chip's object
    std::function<void(int)> coinInstantiate;               // the chip's index; may be empty
};

class GameBetUtil {
public:
    static inline engine::Vector3 initialScale{0.4f, 0.4f, 0.4f};
    static inline engine::Vector3 targetScale{0.3f, 0.3f, 0.3f};
    static inline bool isBetting = false;

    // A chip's stake: its object name read as a number.
    static std::optional<double> ChipValue(const engine::Handle<engine::Button>& chip);

    static void UpdateButtonInteractability(const std::string& walletAmountStr, const ChipList& buttons,
                                            const GlowList& particleSystems,
                                            engine::Handle<engine::GameObject>& buttonClicked,
                                            engine::Handle<engine::ParticleSystem>& currentParticle, bool gameStart,
                                            const ChipHandlers& handlers, std::string& betAmount);
    static void DisableAllButtons(const ChipList& buttons, const GlowList& particleSystems);
    static void HandleButtonInteractivity(double walletAmount, const ChipList& buttons,
                                          const GlowList& particleSystems,
                                          engine::Handle<engine::GameObject>& buttonClicked,
                                          engine::Handle<engine::ParticleSystem>& currentParticle, const ChipHandlers& handlers);
    static int FindLastInteractableButton(double walletAmount, const ChipList& buttons);
    static void ResetToFirstButton(const ChipList& buttons, const ChipHandlers& handlers);
    static void OnButtonClickParticle(int buttonIndex, const GlowList& particleSystems,
                                      engine::Handle<engine::ParticleSystem>& currentParticle);
    static void StopAllParticles(const GlowList& particleSystems, engine::Handle<engine::ParticleSystem>& currentParticle);

    // The simulated-betting routine; run it on the table component that owns `pile`.
    static engine::Routine StartBet(std::vector<engine::Handle<ObjectPoolUtil>> pools, AreaList areas,
                                    ObjectList profiles, engine::Handle<engine::GameObject> onlineUser,
                                    CoinPile* pile, bool isAI);
    static void StopBet() { isBetting = false; }

    static engine::Vector3 GetRandomPositionInCollider(const engine::Collider2D* collider);

    // Puts `coin` on the table: from where it is now into `area`, landing at a random point.
    static void FlyCoinToArea(engine::GameObject* coin, engine::Collider2D* area, engine::Vector3 startScale,
                              engine::Vector3 endScale);

    // The end-of-round flight. `owner` owns `pile`; nothing runs once it is gone.
    static void MoveAllCoinsIntoTop(const engine::Component* owner, CoinPile* pile,
                                    engine::Handle<engine::Transform> firstMovePosition, const AreaList& colliderList,
                                    const std::string& winning, int andarAmountInt, int baharAmountInt,
                                    engine::Handle<engine::Transform> userProfile, const ObjectList& profiles,
                                    std::function<void()> updateData);

    // Destroys every coin of the pile and empties it.
    static void ClearPile(CoinPile& pile);

    // A seat's coin anchor: child 1 of the seat; the user's: child 2 of child 0 of child 0.
    static engine::Transform* SeatAnchor(engine::GameObject* seat);
    static engine::Transform* UserAnchor(engine::GameObject* userProfile);
};

}  // namespace Quillnet
