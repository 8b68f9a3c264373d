/*
 * Keeps the chips in step with the wallet, puts coins on the betting areas while simulated betting
 * runs, and carries them to seats at the end of a round. A refresh reads each chip's stake from
 * its object name and reports the selection through the table's handlers. Coins go into a pile
 * owned by the caller: StartBet appends them, the payout flight or ClearPile removes them. The
 * payout is a chain of tweens whose callbacks are bound to the owner.
 */
#include "andarbahar/game_bet_util.h"

#include <cmath>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/text/format.h"
#include "engine/tween/tween.h"
#include "engine/anim/animator.h"
#include "engine/ui/rect_transform.h"
#include "foundation/audio_manager.h"

namespace Quillnet {
namespace {

// The invariant culture keeps the device's locale from changing a value. NaN and infinity are
// refused because they would upset comparisons with the wallet.
std::optional<double> ReadNumber(std::string_view text) {
    auto v = engine::parseDouble(text, engine::Culture::invariant());
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

engine::GameObject* ObjectOf(const engine::Handle<engine::Button>& chip) {
    engine::Button* b = chip.get();
    return b ? b->gameObject() : nullptr;
}

int WholeValue(double value) { return static_cast<int>(std::nearbyint(value)); }

void Sound(void (AudioManager::*play)()) {
    if (AudioManager* audio = AudioManager::Instance.get()) (audio->*play)();
}

// A null parent gives null, so calls can be nested as in UserAnchor. The index must not be
// negative, as only its upper end is checked.
engine::Transform* ChildAt(engine::Transform* t, int index) {
    return t && index < t->childCount() ? t->getChild(index) : nullptr;
}

// Moves a coin to the origin of `anchor` (a seat), then takes it off the table.
void FlyCoinToSeat(const engine::Component* owner, CoinPile* pile, engine::GameObject* coin, engine::Transform* anchor,
                   const std::function<void()>& updateData) {
    if (!anchor) {
        engine::Log::error("Coin flight: a seat without a coin anchor");
        return;
    }
    coin->transform()->setParent(anchor, true);
    engine::Handle<engine::GameObject> handle(coin);
    engine::Tweens::localMove(coin->transform(), engine::Vector3::zero(), 0.7f)
        .onComplete(engine::bound(owner, [pile, handle, updateData] {
            if (engine::GameObject* c = handle.get()) engine::destroy(c);
            // The sweep also drops handles whose coins vanished by other means. exists() has to be
            // tested before the arrow, which needs a live object.
            std::erase_if(*pile, [&](const engine::Handle<engine::GameObject>& h) {
                return h == handle || !h.exists() || h->isPendingDestroy();
            });
            if (updateData) updateData();
        }));
}

}  // namespace

std::optional<double> GameBetUtil::ChipValue(const engine::Handle<engine::Button>& chip) {
    engine::GameObject* g = ObjectOf(chip);
    return g ? ReadNumber(g->name()) : std::nullopt;
}

// Runs in two passes: the first sets which chips can be clicked and may ask for another selection,
// the second reports the selected chip to the handlers and updates its glow. An unreadable wallet
// changes nothing, and without gameStart the chips are disabled whatever the wallet holds.
void GameBetUtil::UpdateButtonInteractability(const std::string& walletAmountStr, const ChipList& buttons,
                                              const GlowList& particleSystems,
                                              engine::Handle<engine::GameObject>& buttonClicked,
                                              engine::Handle<engine::ParticleSystem>& currentParticle, bool gameStart,
                                              const ChipHandlers& handlers, std::string& betAmount) {
    const auto wallet = ReadNumber(walletAmountStr);
    if (!wallet) {
        engine::Log::warning("Invalid wallet amount.");
        return;
    }
    if (!gameStart) {
        DisableAllButtons(buttons, particleSystems);
        return;
    }
    for (const auto& chip : buttons) {
        const auto value = ChipValue(chip);
        if (!value) continue;
        const bool covered = *wallet >= *value;
        chip->setInteractable(covered);
        engine::GameObject* selected = buttonClicked.get();
        if (!covered && selected && chip->gameObject()->name() == selected->name()) {
            HandleButtonInteractivity(*wallet, buttons, particleSystems, buttonClicked, currentParticle, handlers);
            break;
        }
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        engine::GameObject* chipObject = ObjectOf(buttons[i]);
        // Matched by object here, not by name as above. The handle is read again for each chip,
        // because a handler may have changed the selection.
        if (!chipObject || chipObject != buttonClicked.get()) continue;
        const int index = static_cast<int>(i);
        if (handlers.buttonClick) handlers.buttonClick(WholeValue(ChipValue(buttons[i]).value_or(0)));
        if (handlers.clickedButton) handlers.clickedButton(chipObject);
        if (handlers.coinInstantiate) handlers.coinInstantiate(index);
        OnButtonClickParticle(index, particleSystems, currentParticle);
        if (i == 0 && *wallet < 10) {
            engine::Log::error(engine::formatInvariant("walletAmount{0}", *wallet));
            betAmount = "0";
        }
    }
}

// Leaves the caller's current glow handle alone, which is why OnButtonClickParticle also asks
// isPlaying: the remembered glow may have been stopped here.
void GameBetUtil::DisableAllButtons(const ChipList& buttons, const GlowList& particleSystems) {
    for (const auto& chip : buttons)
        if (auto* b = chip.get()) b->setInteractable(false);
    for (const auto& glow : particleSystems)
        if (auto* g = glow.get()) g->stop();
}

void GameBetUtil::HandleButtonInteractivity(double walletAmount, const ChipList& buttons,
                                            const GlowList& particleSystems,
                                            engine::Handle<engine::GameObject>& buttonClicked,
                                            engine::Handle<engine::ParticleSystem>& currentParticle, const ChipHandlers& handlers) {
    (void)buttonClicked;
    // The glows stop first; otherwise OnButtonClickParticle could find the chosen chip's glow
    // playing as the current one and switch it off.
    StopAllParticles(particleSystems, currentParticle);
    const int i = FindLastInteractableButton(walletAmount, buttons);
    if (i == -1) {
        ResetToFirstButton(buttons, handlers);
        return;
    }
    if (handlers.buttonClick) handlers.buttonClick(WholeValue(ChipValue(buttons[i]).value_or(0)));
    if (handlers.clickedButton) handlers.clickedButton(ObjectOf(buttons[i]));
    OnButtonClickParticle(i, particleSystems, currentParticle);
}

// Scans from the back and returns the highest index the wallet covers, which is the dearest chip
// only if the list runs from small to large. With chips 10, 50 and 100, a wallet of 60 skips 100
// and returns 1; a wallet of 5 returns -1.
int GameBetUtil::FindLastInteractableButton(double walletAmount, const ChipList& buttons) {
    for (int i = static_cast<int>(buttons.size()) - 1; i >= 0; --i) {
        const auto value = ChipValue(buttons[i]);
        if (value && *value <= walletAmount) return i;
    }
    return -1;
}

// Used when the wallet covers no chip: the stake is reported as 0, even with an empty list, and
// the first chip is selected and kept clickable.
void GameBetUtil::ResetToFirstButton(const ChipList& buttons, const ChipHandlers& handlers) {
    if (handlers.buttonClick) handlers.buttonClick(0);
    if (buttons.empty()) return;
    if (handlers.clickedButton) handlers.clickedButton(ObjectOf(buttons[0]));
    if (auto* first = buttons[0].get()) first->setInteractable(true);
}

// Works as a toggle: a second call for the glow that is current and still playing stops and
// forgets it. For another glow the current one stops first, so the highlight moves instead of
// doubling. An index without a glow changes nothing.
void GameBetUtil::OnButtonClickParticle(int buttonIndex, const GlowList& particleSystems,
                                        engine::Handle<engine::ParticleSystem>& currentParticle) {
    engine::Log::info(engine::formatInvariant("Particle num {0}", buttonIndex));
    if (buttonIndex < 0 || buttonIndex >= static_cast<int>(particleSystems.size())) return;
    engine::ParticleSystem* glow = particleSystems[buttonIndex].get();
    if (!glow) return;
    if (currentParticle.get() == glow && glow->isPlaying()) {
        glow->stop();
        currentParticle.reset();
        return;
    }
    if (engine::ParticleSystem* current = currentParticle.get()) current->stop();
    glow->play();
    currentParticle = glow;
}

void GameBetUtil::StopAllParticles(const GlowList& particleSystems, engine::Handle<engine::ParticleSystem>& currentParticle) {
    if (engine::ParticleSystem* current = currentParticle.get()) current->stop();
    currentParticle.reset();
    for (const auto& glow : particleSystems)
        if (auto* g = glow.get()) g->stop();
}

// Tries to place one coin per turn until StopBet. AI and online runs share the flag, so StopBet
// ends both kinds, each when it next wakes. The lists are taken by value to live as long as the
// coroutine, while the pile is a plain pointer that must outlive it.
engine::Routine GameBetUtil::StartBet(std::vector<engine::Handle<ObjectPoolUtil>> pools, AreaList areas,
                                      ObjectList profiles, engine::Handle<engine::GameObject> onlineUser,
                                      CoinPile* pile, bool isAI) {
    engine::Log::info(isAI ? "AIBet started" : "OnlineBet started");
    isBetting = true;
    while (true) {
        if (!isBetting) {
            engine::Log::info(isAI ? "AIBet finished" : "OnlineBet finished");
            co_return;
        }
        engine::GameObject* coin = nullptr;
        engine::Collider2D* area = nullptr;
        if (!pools.empty() && !areas.empty()) {
            if (isAI) {
                auto& pool = pools[engine::Random::range(0, static_cast<int>(pools.size()))];
                area = areas[engine::Random::range(0, static_cast<int>(areas.size()))].get();
                engine::Transform* anchor =
                    profiles.empty() ? nullptr
                                     : SeatAnchor(profiles[engine::Random::range(0, static_cast<int>(profiles.size()))].get());
                if (pool && area && anchor) {
                    coin = pool->GetObject();
                    if (coin) coin->transform()->setParent(anchor, false);
                }
            } else if (engine::GameObject* online = onlineUser.get()) {
                if (auto* animator = online->getComponent<engine::Animator>()) animator->setEnabled(true);
                area = areas[engine::Random::range(0, static_cast<int>(areas.size()))].get();
                auto& pool = pools[engine::Random::range(0, static_cast<int>(pools.size()))];
                if (pool && area) {
                    coin = pool->GetObject();
                    if (coin) coin->transform()->setParent(online->transform(), false);
                }
            }
        }
        if (coin) {
            coin->transform()->setLocalPosition(engine::Vector3::zero());
            // The coin enters the pile before its flight starts, so ClearPile also reaches coins
            // still in the air.
            pile->emplace_back(coin);
            FlyCoinToArea(coin, area, initialScale, targetScale);
            Sound(&AudioManager::PlayCoinDrop);
        }
        // This wait also follows a turn that placed no coin; without it the loop would never
        // yield.
        co_await engine::waitSeconds(engine::Random::range(0.2f, 0.6f));
    }
}

// Picks a point inside the collider's bounds and converts it to the area's local space, which the
// coin's local move needs. With a center x of 100 and a half-width of 50, x lies between 50 and
// 150 before conversion. A missing collider or a failed conversion gives the local origin.
engine::Vector3 GameBetUtil::GetRandomPositionInCollider(const engine::Collider2D* collider) {
    if (!collider) return engine::Vector3::zero();
    const engine::Bounds b = collider->bounds();
    const float x = engine::Random::range(b.center.x - b.extents.x, b.center.x + b.extents.x);
    const float y = engine::Random::range(b.center.y - b.extents.y, b.center.y + b.extents.y);
    auto* rect = dynamic_cast<engine::RectTransform*>(collider->transform());
    engine::Vector2 local;
    if (!rect || !engine::RectTransformUtility::screenPointToLocalPointInRectangle(rect, {x, y}, local))
        return engine::Vector3::zero();
    return {local.x, local.y, 0.0f};
}

void GameBetUtil::FlyCoinToArea(engine::GameObject* coin, engine::Collider2D* area, engine::Vector3 startScale,
                                engine::Vector3 endScale) {
    engine::Transform* t = coin->transform();
    // Reparenting keeps the world position, so the flight starts where the coin is. It has to come
    // before the move, whose target is in the area's local space.
    if (area) t->setParent(area->transform(), true);
    t->setLocalScale(startScale);
    engine::Handle<engine::Transform> handle(t);
    engine::Tweens::localMove(t, GetRandomPositionInCollider(area), 0.8f).onComplete([handle, endScale] {
        if (engine::Transform* landed = handle.get()) engine::Tweens::scale(landed, endScale, 0.2f);
    });
}

void GameBetUtil::MoveAllCoinsIntoTop(const engine::Component* owner, CoinPile* pile,
                                      engine::Handle<engine::Transform> firstMovePosition,
                                      const AreaList& colliderList, const std::string& winning, int andarAmountInt,
                                      int baharAmountInt, engine::Handle<engine::Transform> userProfile,
                                      const ObjectList& profiles, std::function<void()> updateData) {
    struct Flight {
        int toUser = 0;
        bool arrived = false;
        bool landed = false;
    };
    // Shared by the coins of this payout and kept alive by their callbacks after the function
    // returns. The flags let only the first coin at each stage trigger the group sound, and toUser
    // caps the user's share at ten coins.
    auto flight = std::make_shared<Flight>();
    // Every second coin from the front goes at once: about a third of the pile.
    for (std::size_t p = 0; p < pile->size() / 2; ++p) {
        // Erasing shifts the rest forward while p advances, so one coin goes and the next stays,
        // and the limit shrinks with the pile. Of ten coins, those first at positions 0, 2 and 4
        // go and seven remain.
        if (engine::GameObject* coin = (*pile)[p].get()) engine::destroy(coin);
        pile->erase(pile->begin() + static_cast<std::ptrdiff_t>(p));
    }
    engine::Transform* gather = firstMovePosition.get();
    if (!gather) {
        engine::Log::error("Coin flight: no gathering point");
        return;
    }
    // Only "0" and "1" name an area; another value is never an index.
    engine::Collider2D* winArea = nullptr;
    if (winning == "0" || winning == "1") {
        const std::size_t index = winning == "0" ? 0 : 1;
        if (index < colliderList.size()) winArea = colliderList[index].get();
    } else {
        engine::Log::error("Coin flight: the round's winning side is neither \"0\" nor \"1\": " + winning);
    }
    const bool userWon = (winning == "0" && andarAmountInt > 0) || (winning == "1" && baharAmountInt > 0);
    // Walks a copy, because the flights' callbacks erase from the real pile.
    for (const auto& h : CoinPile(*pile)) {
        engine::GameObject* coin = h.get();
        if (!coin) continue;
        coin->transform()->setParent(gather, true);
        engine::Handle<engine::GameObject> handle(coin);
        // The last leg of one coin. A winning user is served first, and further coins go to
        // randomly drawn seats; with no seats to draw from they stay in the pile.
        auto toSeat = [owner, pile, handle, flight, userWon, userProfile, profiles, updateData] {
            engine::GameObject* c = handle.get();
            if (!c) return;
            if (!flight->landed) {
                flight->landed = true;
                Sound(&AudioManager::PlayMultipleCoinDrop);
            }
            if (userWon && flight->toUser < 10) {
                ++flight->toUser;
                Sound(&AudioManager::PlayMultipleCoinDrop);
                FlyCoinToSeat(owner, pile, c, userProfile ? UserAnchor(userProfile->gameObject()) : nullptr,
                              updateData);
            } else if (!profiles.empty()) {
                engine::GameObject* seat = profiles[engine::Random::range(0, static_cast<int>(profiles.size()))].get();
                FlyCoinToSeat(owner, pile, c, SeatAnchor(seat), updateData);
            }
        };
        engine::Handle<engine::Collider2D> areaHandle(winArea);
        // The legs take 0.6 seconds to the gathering point, 0.6 to the winning area and 0.7 to a
        // seat, 1.9 in all. Without a winning area the middle leg is left out, which makes 1.3.
        engine::Tweens::localMove(coin->transform(), engine::Vector3::zero(), 0.6f)
            .onComplete(engine::bound(owner, [owner, handle, flight, areaHandle, toSeat] {
                engine::GameObject* c = handle.get();
                if (!c) return;
                if (!flight->arrived) {
                    flight->arrived = true;
                    Sound(&AudioManager::PlayMultipleCoinDrop);
                }
                engine::Collider2D* area = areaHandle.get();
                if (!area) {
                    toSeat();
                    return;
                }
                c->transform()->setParent(area->transform(), true);
                engine::Tweens::localMove(c->transform(), GetRandomPositionInCollider(area), 0.6f)
                    .onComplete(engine::bound(owner, toSeat));
            }));
    }
}

void GameBetUtil::ClearPile(CoinPile& pile) {
    for (const auto& h : pile)
        if (engine::GameObject* coin = h.get()) engine::destroy(coin);
    pile.clear();
}

// Both anchors are found by child order alone, so reordering the children of a seat or profile
// changes where coins fly.
engine::Transform* GameBetUtil::SeatAnchor(engine::GameObject* seat) {
    return seat ? ChildAt(seat->transform(), 1) : nullptr;
}

engine::Transform* GameBetUtil::UserAnchor(engine::GameObject* userProfile) {
    if (!userProfile) return nullptr;
    return ChildAt(ChildAt(ChildAt(userProfile->transform(), 0), 0), 2);
}

}  // namespace Quillnet
