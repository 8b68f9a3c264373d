#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector2.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event.h"
#include "slot/toolkit/ease_anim.h"
#include "slot/toolkit/tween_scene.h"

namespace Spinwell {

// Scene data: the numbering must not change.
enum class WinAnimType : std::int32_t { AlphaFade = 0, Move = 1, Scale = 2 };
enum class Position : std::int32_t {
    LeftMiddleOut = 0,
    RightMiddleOut = 1,
    MiddleBottomOut = 2,
    MiddleTopOut = 3,
    LeftMiddleIn = 4,
    RightMiddleIn = 5,
    MiddleBottomIn = 6,
    MiddleTopIn = 7,
    CustomPosition = 8,
    AsIs = 9,
    Center = 10,
};
enum class ScaleType : std::int32_t { CenterXY = 0, CenterX = 1, CenterY = 2, Top = 3, Bottom = 4, Left = 5, Right = 6 };

struct FadeAnim {
    float time = 0.2f;
};
struct MoveAnim {
    Position toPosition = Position::AsIs;
    float time = 0.2f;
    Vector3 customPosition;
    bool useMask = false;
};
struct ScaleAnim {
    ScaleType scaleType = ScaleType::CenterXY;
    float time = 0.2f;
};

// How a window animates in and out. Options a constructor leaves out keep their defaults.
struct WindowOpions {
    WinAnimType inAnim = WinAnimType::AlphaFade;
    WinAnimType outAnim = WinAnimType::AlphaFade;
    MoveAnim inMoveAnim, outMoveAnim;
    ScaleAnim inScaleAnim, outScaleAnim;
    FadeAnim inFadeAnim, outFadeAnim;
    Position instantiatePosition = Position::LeftMiddleOut;
    engine::Vector2 position;
    EaseAnim inEase = EaseAnim::EaseLinear;
    EaseAnim outEase = EaseAnim::EaseLinear;

    WindowOpions() = default;
    WindowOpions(const MoveAnim& in, const MoveAnim& out);
    WindowOpions(const ScaleAnim& in, const ScaleAnim& out);
    WindowOpions(const FadeAnim& in, const FadeAnim& out);
};

// One captured object: its alpha and activity when the window was first animated.
class FaderObject {
public:
    explicit FaderObject(engine::GameObject* object);

    void SetAlpha(float a);
    void SetAlphaK(float k);
    void SetActive(bool active);
    void SetInitState();
    float GetCurrAlpha() const { return currAlpha; }
    static float GetAlpha(const engine::Graphic* graphic);

    engine::Handle<engine::Image> image;
    engine::Handle<engine::Text> text;
    SceneObject gOb;
    float initAlpha = 0.0f;
    bool isInitActiv = false;
    float currAlpha = 0.0f;
};

// Every object under some roots (fObjects) and the roots themselves (parents).
class FaderObjectsRec {
public:
    FaderObjectsRec() = default;
    explicit FaderObjectsRec(engine::GameObject* root);

    void SetAlpha(float a);
    void SetAlphaK(float k);
    void SetActive(bool active);  // the roots only
    void SetInitState();
    void Add(const FaderObjectsRec& other);

    std::vector<FaderObject> fObjects;
    std::vector<FaderObject> parents;
};

// Animates a window in and out: an alpha fade of everything in it, a move of its panel, or a scale.
// Its tweens belong to its own object, so they end with it.
class GuiFader_v2 : public engine::Component {
public:
    using Action = std::function<void()>;

    GuiFader_v2() = default;
    GuiFader_v2(const GuiFader_v2& other);

    std::optional<WindowOpions> winOptions;
    engine::Handle<engine::RectTransform> backGround, guiPanel, guiMask;
    engine::UIEvent<> completeCallback_in, completeCallback_out;
    bool initialised = false;
    FaderObjectsRec fObjectR;
    Vector3 startPosition;

    void FadeIn(float delay, Action completion);
    void FadeOut(float delay, Action completion);

    void AlphaFadeIn(float delay, float time, EaseAnim ease, Action completion);
    void AlphaFadeOut(float delay, float time, EaseAnim ease, Action completion);
    void MoveIn(float delay, float time, EaseAnim ease, Action completion);
    void MoveOut(float delay, float time, EaseAnim ease, Action completion);
    void ScaleIn(float delay, float time, EaseAnim ease, Action completion);
    void ScaleOut(float delay, float time, EaseAnim ease, Action completion);

    void SetInitState();

    // The options in force (the defaults are kept on the fader when none were set).
    WindowOpions& Options();

    // The world corners of a rectangle as left, right, bottom, top and the middle point.
    struct Frame {
        float left = 0, right = 0, bottom = 0, top = 0;
        float midX = 0, midY = 0;
    };
    static Frame FrameOf(const engine::RectTransform* rect);
    // Where `pos` puts a panel of size (w, h) against the frame; `current` for AsIs and anything else.
    static Vector3 PlaceAt(Position pos, const Frame& f, float w, float h, const Vector3& current);

protected:
    void onDestroy() override;
    void remapReferences(const engine::Remap& remap) override;

private:
    bool ready(const Action& completion);
    void animate(WinAnimType kind, bool in, float delay, Action completion);
    void endIn(const Action& completion);
    void endOut(const Action& completion);
    void deactivateAll();
    void finishOut(const Action& completion);
    SceneObject self() { return SceneObject(gameObject()); }
};

}  // namespace Spinwell
