/*
 * Builds the card table scene in code and wires it to one manager component placed on the canvas.
 * The interface comes first: header, betting areas, chips, history, seats and player. The cards
 * and their dealing positions follow as plain world objects. The manager's lists are filled by
 * position, so the order of the loops decides which chip, seat, card or slot an index means.
 * Button clicks go to the manager's methods, which makes it necessary to create the manager before
 * the widgets that refer to it.
 */
#include <string>

#include "andarbahar/andar_bahar_manager.h"
#include "app/scenes/table_scene.h"
#include "engine/core/scene.h"
#include "engine/media/sprite.h"
#include "engine/media/texture.h"
#include "engine/physics2d/collider2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/anim/animator.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/widget_builders.h"

namespace app {
namespace {

using Quillnet::AndarBaharManager;
namespace w = engine::widgets;

constexpr const char* kSuits = "hdcs";
// Suit letter and rank are joined into a card's object name, such as "h10", so changing an entry
// or its order changes the names or the positions in the card list.
constexpr const char* kRanks[] = {"a", "2", "3", "4", "5", "6", "7", "8", "9", "10", "j", "q", "k"};
// Face values of the chips. The position in this array is also the index shared by the manager's
// button, glow and coin lists.
constexpr int kChips[] = {10, 50, 100, 500};
constexpr int kSlots = 24;
constexpr int kSeats = 6;
constexpr int kStrip = 10;
constexpr int kPredictionRows = 20;

// Null for an object that has a plain transform, such as those made by `worldObject`.
engine::RectTransform* rectOf(engine::GameObject* g) { return dynamic_cast<engine::RectTransform*>(g->transform()); }

// For interface objects only: the result of `rectOf` is used without a test.
void place(engine::GameObject* g, float x, float y, float width, float height) {
    auto* r = rectOf(g);
    r->setAnchoredPosition({x, y});
    r->setSizeDelta({width, height});
}

engine::GameObject* worldObject(const std::string& name, engine::GameObject* parent, float x, float y) {
    auto* g = engine::GameObject::create(name, parent);
    g->transform()->setLocalPosition({x, y, 0.0f});
    return g;
}

engine::GameObject* card(const std::string& code, engine::GameObject* deck) {
    auto* g = worldObject(code, deck, 0.0f, 0.0f);
    g->addComponent<engine::SpriteRenderer>();
    g->addComponent<engine::Animator>();
    return g;
}

// A betting area: its image, collider, tap and side label.
engine::GameObject* area(const std::string& name, engine::GameObject* table, float x, AndarBaharManager* manager,
                         void (AndarBaharManager::*tap)(), engine::Handle<engine::Image>& image,
                         engine::Handle<engine::Text>& amount) {
    // Fills the caller's `image` and `amount` handles besides returning the object. The collider
    // has the same size as the rectangle, so change both together. Each call appends to the
    // collider list, which puts Andar at index 0 and Bahar at 1 because of the order of the calls
    // below.
    auto* g = w::object(name, table);
    place(g, x, 0.0f, 700.0f, 300.0f);
    image = g->addComponent<engine::Image>();
    g->addComponent<engine::BoxCollider2D>()->setSize({700.0f, 300.0f});
    g->addComponent<engine::Button>()->onClick.addSceneListener(manager, tap);
    w::label("Name", g, name);
    amount = w::label("Amount", g, "0 / 0");
    manager->m_ColliderList.emplace_back(g->getComponent<engine::BoxCollider2D>());
    return g;
}

// A history mark: a one-pixel sprite known by its name.
engine::SpriteRef mark(const std::string& name) {
    // The pixel carries no picture of its own; the name is what tells one mark from the other.
    // Creation may give no sprite, and then the empty reference is returned.
    auto sprite = engine::Sprite::wholeTexture(std::make_shared<engine::Texture2D>(1, 1));
    if (sprite) sprite->name = name;
    return sprite;
}

}  // namespace

void buildAndarBahar(engine::Scene&) {
    auto* canvas = w::canvas();
    // A 1920 x 1080 canvas centred on (960, 540) has its lower-left corner at the origin.
    place(canvas, 960.0f, 540.0f, 1920.0f, 1080.0f);
    auto* table = canvas->addComponent<AndarBaharManager>();

    auto* header = w::panel("Header", canvas);
    place(header, 0.0f, 480.0f, 1920.0f, 120.0f);
    table->UserProfilePic = w::image("Picture", header);
    table->UserNameText = w::label("Name", header);
    table->UserWalletText = w::label("Wallet", header);
    w::button("Leave", header, "Leave")->onClick.addSceneListener(table, &AndarBaharManager::Disconnect);
    table->musicToggle = w::toggle("Music", header, "Music", true);
    table->soundToggle = w::toggle("Sound", header, "Sound", true);
    w::button("History", header, "History")->onClick.addSceneListener(table, &AndarBaharManager::ShowHistoryPrediction);

    table->timertext = w::label("Timer", canvas);

    // Starts hidden, as do the other panels created with a final `false`.
    auto* banner = w::panel("Banner", canvas, false);
    table->showstop = banner;
    table->stoptext = w::label("Text", banner);

    auto* felt = w::panel("Table", canvas);
    area("Andar", felt, -400.0f, table, &AndarBaharManager::ClickedAndar, table->andar, table->andaramount);
    area("Bahar", felt, 400.0f, table, &AndarBaharManager::ClickedBahar, table->bahar, table->baharamount);

    auto* gather = w::object("Gather", felt);
    place(gather, 0.0f, 300.0f, 10.0f, 10.0f);
    // Only the transform is stored, so the object serves as a position above the two betting
    // areas.
    table->m_FirstMovePosition = gather->transform();

    auto* chips = w::panel("Chips", canvas);
    place(chips, 0.0f, -440.0f, 800.0f, 120.0f);
    // The coins are patterns to copy from, so their parent is hidden and they do not show on the
    // table.
    auto* coinTemplates = w::panel("CoinTemplates", canvas, false);
    for (int i = 0; i < static_cast<int>(std::size(kChips)); ++i) {
        const std::string value = std::to_string(kChips[i]);
        auto* chip = w::button(value, chips, value);
        // Spaced 200 apart around the centre: x = -300, -100, 100 and 300 for the four chips. A
        // fifth chip would sit at 500, outside the 800-wide panel.
        place(chip->gameObject(), -300.0f + 200.0f * static_cast<float>(i), 0.0f, 120.0f, 120.0f);
        // One click tells the manager three things: the chip's value, its object and its index.
        // For the third chip these are 100, that button and 2.
        chip->onClick.addSceneListener(table, &AndarBaharManager::buttonclick, kChips[i]);
        chip->onClick.addSceneListener(table, &AndarBaharManager::clickedbutton, chip->gameObject());
        chip->onClick.addSceneListener(table, &AndarBaharManager::coininstantate, i);
        table->buttons.emplace_back(chip);
        table->btns.emplace_back(chip->gameObject());
        auto* glow = w::object("Glow", chip->gameObject())->addComponent<engine::ParticleSystem>();
        // Keeps the glow from starting together with the scene.
        glow->playOnAwake = false;
        table->particleSystems.emplace_back(glow);
        auto* coin = w::image("Coin" + value, coinTemplates);
        place(coin->gameObject(), 0.0f, 0.0f, 40.0f, 40.0f);
        table->coins.emplace_back(coin->gameObject());
    }
    // The first chip, worth 10, is the selected one at the start. This has to follow the loop,
    // since `front` on an empty list is undefined.
    table->buttonclicked = table->btns.front();

    auto* strip = w::panel("Strip", canvas);
    for (int i = 0; i < kStrip; ++i) table->lastwinningimagestoshow.emplace_back(w::image("Mark", strip));
    // Index 0 is Andar's mark and index 1 is Bahar's.
    table->lastwinningsprite = {mark("AndarMark"), mark("BaharMark")};

    auto* prediction = w::panel("Prediction", canvas, false);
    table->historyprediction = prediction;
    for (int i = 0; i < kPredictionRows; ++i)
        table->lastwinningpredictionimagestoshow.emplace_back(w::image("Mark", prediction));
    table->andaramounttext = w::label("AndarCount", prediction);
    table->baharamounttext = w::label("BaharCount", prediction);
    table->andarpredictiontext = w::label("AndarShare", prediction);
    table->baharpredictiontext = w::label("BaharShare", prediction);
    auto* slider = w::object("Share", prediction)->addComponent<engine::Slider>();
    slider->setMinValue(0.0f);
    // Values for this slider are on a scale of 0 to 100, not 0 to 1.
    slider->setMaxValue(100.0f);
    table->abpredictionslider = slider;
    // The listener holds a handle instead of a raw pointer, so it can test whether the panel still
    // exists before hiding it.
    engine::Handle<engine::GameObject> panel(prediction);
    w::button("Close", prediction, "Close")->onClick.addListener(table, [panel] {
        if (auto* p = panel.get()) p->setActive(false);
    });

    auto* seats = w::panel("Seats", canvas);
    for (int i = 0; i < kSeats; ++i) {
        auto* seat = w::object("Seat", seats);
        // Seats 0 to 2 go down the left side and 3 to 5 down the right, at y = 200, 0 and -200.
        // Seat 4, for example, is at (860, 0).
        place(seat, i < 3 ? -860.0f : 860.0f, 200.0f - 200.0f * static_cast<float>(i % 3), 120.0f, 160.0f);
        // A seat starts unoccupied: the occupied view is hidden and the empty one shown. The
        // picture and labels belong to the occupied view, so they appear and vanish with it.
        auto* taken = w::panel("Taken", seat, false);
        w::object("Coins", seat);
        auto* empty = w::panel("Empty", seat);
        Quillnet::BotsUser bot;
        bot.UserCome = taken;
        bot.NoUser = empty;
        bot.ProfileImage = w::image("Picture", taken);
        bot.BotName = w::label("Name", taken);
        bot.BotCoin = w::label("Coin", taken);
        // Both lists grow once per seat, so the same index in `m_Bots` and `profiles` means the
        // same seat.
        table->m_Bots.push_back(bot);
        table->profiles.emplace_back(seat);
    }

    auto* user = w::object("User", canvas);
    place(user, 0.0f, -300.0f, 160.0f, 160.0f);
    // The manager is given only the outer object, so code that needs the picture, ring or coins
    // has to walk down this hierarchy; keep its nesting and order.
    auto* frame = w::object("Frame", user);
    auto* inner = w::object("Inner", frame);
    w::image("Picture", inner);
    w::object("Ring", inner);
    w::object("Coins", inner);
    table->userprofile = user;

    auto* crowd = w::object("Online", canvas);
    place(crowd, 860.0f, -400.0f, 120.0f, 120.0f);
    // Added but switched off, so it does not animate until something enables it.
    crowd->addComponent<engine::Animator>()->setEnabled(false);
    table->onlineuser = crowd;

    // The cards live in the 2D world, outside the canvas.
    auto* board = engine::GameObject::create("Board");
    auto* deck = engine::GameObject::create("Deck", board);
    // The inactive parent hides the whole deck while the card objects stay available through the
    // manager's list.
    deck->setActive(false);
    // Thirteen ranks for each suit, so the index is suit * 13 + rank: "ha" is 0, "hk" 12, "da" 13
    // and "sk" 51.
    for (const char* suit = kSuits; *suit; ++suit)
        for (const char* rank : kRanks) table->allcards.emplace_back(card(std::string(1, *suit) + rank, deck));
    // Shares the deck but stays out of `allcards`, which therefore holds just the 52 suit and rank
    // cards.
    table->bl2 = card("bl2", deck);
    auto* face = worldObject("MainCard", board, 0.0f, 2.0f);
    table->maincard = face->addComponent<engine::SpriteRenderer>();
    // Only the renderer is off; the object stays active. The second renderer, at the same
    // position, is left on.
    table->maincard->setEnabled(false);
    table->maincard2 = worldObject("MainCardBack", board, 0.0f, 2.0f)->addComponent<engine::SpriteRenderer>();
    table->startPosition = worldObject("DeckPosition", board, 0.0f, 3.0f)->transform();
    auto* slots = engine::GameObject::create("Slots", board);
    for (int i = 0; i < kSlots; ++i) {
        // Andar's row and Bahar's row, in dealing order.
        const float x = -5.5f + 0.5f * static_cast<float>(i / 2);
        // Even slots go to the upper row and odd ones to the lower, and the integer division gives
        // each pair one column: slots 0 and 1 are at x = -5.5, slots 22 and 23 at x = 0.
        table->endPositions.emplace_back(worldObject("Slot", slots, x, i % 2 == 0 ? 0.8f : -0.8f)->transform());
    }
}

}  // namespace app
