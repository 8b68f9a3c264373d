/*
 * Adds the visual parts of a slot win to a scene that already has its controllers. One function
 * gives the slot its symbol icons, effect templates, star object and jump targets; the other gives
 * the controls the jackpot display, celebrations and message boxes. The effect and celebration
 * templates sit under inactive parents. The slot's machine data must be filled in first, because
 * the icons are made from it.
 */
#include "app/scenes/slot_effects.h"

#include "app/scenes/window_layer.h"
#include "engine/render/text_mesh.h"
#include "slot/engine/jackpot_win.h"
#include "slot/engine/slot_controls.h"
#include "slot/toolkit/coin_proc_anim.h"
#include "slot/toolkit/gui_controller.h"

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/sprite.h"
#include "engine/media/texture.h"
#include "engine/render/sprite_renderer.h"
#include "slot/engine/slot_controller.h"
#include "slot/engine/win_effects.h"

namespace app {
namespace {

using namespace Spinwell;

// The texture is created here with no picture loaded, so the sprites differ by name alone. If no
// sprite is made, the empty reference is returned as it is.
engine::SpriteRef namedSprite(const std::string& name) {
    auto sprite = engine::Sprite::wholeTexture(std::make_shared<engine::Texture2D>(64, 64), 20.0f);
    if (sprite) sprite->name = name;
    return sprite;
}

// T has to be a component with a winTag field. The renderer is added just when a glow name is
// passed: Blink gets one, Jump has none.
template <class T>
T* effectTemplate(engine::GameObject* parent, const std::string& name, const std::string& tag,
                  const char* glow = nullptr) {
    auto* go = engine::GameObject::create(name, parent);
    if (glow) go->addComponent<engine::SpriteRenderer>()->setSprite(namedSprite(glow));
    auto* effect = go->addComponent<T>();
    effect->winTag = tag;
    return effect;
}

engine::TextMesh* textMesh(const std::string& name, engine::GameObject* parent, const std::string& text,
                           engine::Vector3 at) {
    auto* go = engine::GameObject::create(name, parent);
    go->transform()->setLocalPosition(at);
    auto* mesh = go->addComponent<engine::TextMesh>();
    mesh->setText(text);
    return mesh;
}

}  // namespace

void addSlotWinEffects(SlotController& slot, engine::GameObject* root) {
    auto* templates = engine::GameObject::create("WinEffects", root);
    // Switched off before any child is added, so the templates are under an inactive parent from
    // the moment they are made.
    templates->setActive(false);
    // Puts a template on the slot's shared list. The two own templates below are not passed
    // through it; they are attached to single icons instead.
    const auto add = [&](engine::GameObject* go) {
        slot.winSymbolBehaviors.emplace_back(go);
        return go;
    };
    add(effectTemplate<WinSpriteScaleBehavior>(templates, "SpriteScale", "spritescale")->gameObject());
    add(effectTemplate<WinSpriteBlinkBehavior>(templates, "Blink", "blink", "glow")->gameObject());
    add(effectTemplate<WinJumpBehavior>(templates, "Jump", "jump")->gameObject());
    // Own templates: their tags carry the show's tag, so they win over the slot's pulse.
    engine::GameObject* ownJump =
        effectTemplate<WinJumpBehavior>(templates, "WildJump", "spritescale-jump")->gameObject();
    engine::GameObject* ownBlink =
        effectTemplate<WinSpriteBlinkBehavior>(templates, "SymbolBlink", "spritescale-blink", "glow")->gameObject();

    const auto& m = slot.machine;
    // Starts over, so the list ends with one icon per symbol and an icon's index equals its symbol
    // id.
    slot.slotIcons.clear();
    for (int id = 0; id < m.SymbolsCount(); ++id) {
        SlotIcon icon;
        icon.iconSprite = namedSprite(m.symbols[static_cast<std::size_t>(id)].name);
        // The wild id counts only while useWild is set; with it off, the same id gets no jump.
        if (m.useWild && id == m.wild_id) icon.privateWinBehaviors.emplace_back(ownJump);
        // One condition covers both roles, so a symbol that is scatter and jackpot at once gets a
        // single blink. A wild that is also the jackpot symbol gets the jump first, then the
        // blink.
        if ((m.useScatter && id == m.scatter_id) || id == m.jackpot.jp_symbol_id)
            icon.privateWinBehaviors.emplace_back(ownBlink);
        slot.slotIcons.push_back(std::move(icon));
    }

    auto* stars = engine::GameObject::create("WinStars", templates);
    stars->addComponent<engine::SpriteRenderer>()->setSprite(namedSprite("stars"));
    slot.particlesStars = stars;

    // The targets hang under root, not under the inactive templates object, and carry just a
    // position: 7 above root's origin and 9 below it.
    auto* top = engine::GameObject::create("TopJumpTarget", root);
    top->transform()->setLocalPosition({0.0f, 7.0f, -2.0f});
    auto* bottom = engine::GameObject::create("BottomJumpTarget", root);
    bottom->transform()->setLocalPosition({0.0f, -9.0f, -2.0f});
    slot.topJumpTarget = top->transform();
    slot.bottomJumpTarget = bottom->transform();
}

void addSlotJackpotWin(SlotControls& controls, engine::GameObject* root) {
    auto* displayGo = engine::GameObject::create("JackpotDisplay", root);
    displayGo->transform()->setLocalPosition({0.0f, 10.0f, 0.0f});
    auto* display = displayGo->addComponent<JackPotController>();
    display->jackPotTitle = textMesh("Title", displayGo, "MEGA JACKPOT", {0.0f, 1.0f, 0.0f});
    display->jackPotAmount = textMesh("Amount", displayGo, controls.CoinsText(controls.MegaJackPot()), {});
    auto* glow = engine::GameObject::create("WinGlow", displayGo)->addComponent<engine::SpriteRenderer>();
    glow->setSprite(namedSprite("jackpot glow"));
    // Turns off the renderer alone and leaves the object active, whereas the coin below is
    // inactive as a whole.
    glow->setEnabled(false);
    display->winRenderers.emplace_back(glow);
    auto* coin = engine::GameObject::create("Coin", displayGo);
    coin->addComponent<engine::SpriteRenderer>()->setSprite(namedSprite("coin"));
    coin->setActive(false);
    // Makes one burst on each side: -6 gives CoinsLeft, 6 gives CoinsRight. Both use the same coin
    // template.
    for (const float x : {-6.0f, 6.0f}) {
        auto* burstGo = engine::GameObject::create(x < 0.0f ? "CoinsLeft" : "CoinsRight", displayGo);
        burstGo->transform()->setLocalPosition({x, 0.0f, 0.0f});
        auto* burst = burstGo->addComponent<CoinProcAnim>();
        burst->coinTemplates.emplace_back(coin);
        burst->lifeTime = 2.0f;
        display->coinsFountains.emplace_back(burst);
    }
    // The panel writes the Mega amount there, in its coins format.
    controls.MegaJackpotAmountTextMesh = display->jackPotAmount;
    controls.jackPotController = display;

    auto* templates = engine::GameObject::create("JackpotWins", root);
    templates->setActive(false);
    // Each celebration puts its own jackpot's name over the one display.
    const auto celebration = [&](const char* name, const char* title) {
        auto* go = engine::GameObject::create(name, templates);
        go->addComponent<JackPotWin>()->title = title;
        return go;
    };
    controls.miniJackPotWinTemplate = celebration("MiniJackpotWin", "MINI JACKPOT");
    controls.maxiJackPotWinTemplate = celebration("MaxiJackpotWin", "MAXI JACKPOT");
    controls.megaJackPotWinTemplate = celebration("MegaJackpotWin", "MEGA JACKPOT");
    // With no window layer the message boxes are skipped, and the display and celebrations set
    // above still stand.
    if (GuiController* gui = addWindowLayer()) {
        controls.miniJackPotWinPuTemplate = addMessageBoxTemplate(gui, "MiniJackpotMessage", "MINI JACKPOT");
        controls.maxiJackPotWinPuTemplate = addMessageBoxTemplate(gui, "MaxiJackpotMessage", "MAXI JACKPOT");
        controls.megaJackPotWinPuTemplate = addMessageBoxTemplate(gui, "MegaJackpotMessage", "MEGA JACKPOT");
    }
}

}  // namespace app
