#pragma once

// The deal: dealt copies move one by one from the deck position to their slots.

#include <functional>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/transform.h"

namespace Quillnet {

using TransformList = std::vector<engine::Handle<engine::Transform>>;

class CardUtil {
public:
    // The card takes the reference's world position and rotation and its local scale.
    static void SetCardState(engine::Transform* card, const engine::Transform* reference);
    // Moves, turns and scales the card to the end position together; ends when all three have.
    static engine::Routine AnimateCard(engine::Handle<engine::Transform> card,
                                       engine::Handle<engine::Transform> endPosition, float duration);
    // The same, then `followUp` (which starts the next routine on its starter).
    static engine::Routine AnimateFinalCard(engine::Handle<engine::Transform> card,
                                            engine::Handle<engine::Transform> endPosition, float duration,
                                            std::function<void()> followUp);
    static void PlayCardFlipSound();
    // Deals card i into slot i, 0.2 seconds each; the last one's landing runs `followUp`.
    static engine::Routine MoveAllCards(TransformList cards, TransformList endPositions,
                                        engine::Handle<engine::Transform> startPosition,
                                        std::function<void()> followUp);

    static constexpr float kCardSeconds = 0.2f;
};

}  // namespace Quillnet
