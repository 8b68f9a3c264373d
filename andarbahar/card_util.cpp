/*
 * Deals cards by giving each the start pose, showing it and tweening it to its slot before the
 * next one begins. MoveAllCards drives the sequence: SetCardState sets the pose, AnimateCard runs
 * the flights, and AnimateFinalCard takes the last card so that the follow-up comes after its
 * landing. The routines hold handles, because an object can vanish while a deal waits between
 * frames.
 */
#include "andarbahar/card_util.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "foundation/audio_manager.h"

namespace Quillnet {

void CardUtil::SetCardState(engine::Transform* card, const engine::Transform* reference) {
    if (!card || !reference) return;
    card->setPosition(reference->position());
    card->setRotation(reference->rotation());
    card->setLocalScale(reference->localScale());
}

// Handles are taken by value, since a coroutine's reference parameters can dangle once the caller
// goes on. A missing card or end position ends the routine at once.
engine::Routine CardUtil::AnimateCard(engine::Handle<engine::Transform> card,
                                      engine::Handle<engine::Transform> endPosition, float duration) {
    engine::Transform* c = card.get();
    engine::Transform* end = endPosition.get();
    if (!c || !end) co_return;
    engine::Tween move = engine::Tweens::move(c, end->position(), duration);
    engine::Tween turn = engine::Tweens::rotate(c, end->rotation(), duration);
    engine::Tween grow = engine::Tweens::scale(c, end->localScale(), duration);
    // Polled here rather than in a wait condition: GCC 12 drops a reference too many from a
    // lambda capture built inside a co_await expression.
    while (move.isActive() || turn.isActive() || grow.isActive()) co_await engine::nextFrame();
}

engine::Routine CardUtil::AnimateFinalCard(engine::Handle<engine::Transform> card,
                                           engine::Handle<engine::Transform> endPosition, float duration,
                                           std::function<void()> followUp) {
    co_await AnimateCard(card, endPosition, duration);
    if (followUp) followUp();
}

void CardUtil::PlayCardFlipSound() {
    if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayCardFlipSound();
}

engine::Routine CardUtil::MoveAllCards(TransformList cards, TransformList endPositions,
                                       engine::Handle<engine::Transform> startPosition,
                                       std::function<void()> followUp) {
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // Too few slots end the whole deal without running followUp, whereas a missing card is
        // only skipped.
        if (i >= endPositions.size()) {
            engine::Log::error("CardUtil: no slot for dealt card " + std::to_string(i));
            co_return;
        }
        engine::Transform* card = cards[i].get();
        if (!card) {
            // AnimateFinalCard is not reached for a missing last card, so followUp has to be run
            // here.
            if (i + 1 == cards.size() && followUp) followUp();
            continue;
        }
        // The pose is set before the card is shown, so it does not appear at its old place first.
        SetCardState(card, startPosition.get());
        card->gameObject()->setActive(true);
        PlayCardFlipSound();
        if (i + 1 < cards.size())
            co_await AnimateCard(cards[i], endPositions[i], kCardSeconds);
        else
            co_await AnimateFinalCard(cards[i], endPositions[i], kCardSeconds, followUp);
    }
}

}  // namespace Quillnet
