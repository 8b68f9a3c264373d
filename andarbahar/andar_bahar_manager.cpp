/*
 * Runs one live Andar Bahar table from the server's messages. Timer and status events arrive on a
 * socket; a status is parsed into ABdata, and HandleStatus turns it into a betting phase or the
 * end of a round. Bets, wallet and results travel separately as web requests, whose replies update
 * the stored wallet and the labels. A finished round passes through a chain that must keep its
 * order: PrepareDeal, gameover, highlightwin, startcards. The flags online, gamestart, cardstart
 * and invoke keep repeated messages from restarting a step already done, and the countdown label's
 * text itself decides when a round may end.
 */
#include "andarbahar/andar_bahar_manager.h"

#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/json/record.h"
#include "engine/math/color.h"
#include "engine/store/device_store.h"
#include "engine/text/format.h"
#include "engine/tween/tween.h"
#include "engine/anim/animator.h"
#include "foundation/api_manager.h"
#include "foundation/audio_manager.h"
#include "foundation/common_util.h"
#include "foundation/configuration.h"
#include "foundation/image_util.h"
#include "foundation/scene_loader.h"
#include "foundation/sprite_manager.h"
#include "foundation/records/profile_records.h"

namespace Quillnet {
namespace {

engine::DeviceStore& Store() { return engine::DeviceStore::instance(); }

void SetText(const engine::Handle<engine::Text>& label, const std::string& text) {
    if (auto* l = label.get()) l->setText(text);
}

void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
    if (auto* g = object.get()) g->setActive(shown);
}

void Sound(void (AudioManager::*play)()) {
    if (AudioManager* audio = AudioManager::Instance.get()) (audio->*play)();
}

// Parses with the invariant culture, so the decimal sign does not depend on the device's language.
// Text that is no number, and infinities or NaN, give nullopt, which spares callers a comparison
// against a meaningless value.
std::optional<double> ReadNumber(std::string_view text) {
    auto v = engine::parseDouble(text, engine::Culture::invariant());
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

// Rethrows the stored exception to recover its type, since an exception_ptr can't be inspected
// directly. Anything not derived from std::exception gets a fixed text.
std::string ErrorText(std::exception_ptr e) {
    try {
        std::rethrow_exception(std::move(e));
    } catch (const std::exception& x) {
        return x.what();
    } catch (...) {
        return "unknown failure";
    }
}

// Changes only the ASCII letters A to Z, so "BL2" becomes "bl2" while digits and other bytes stay
// as they are.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string FloatText(float value) { return engine::formatInvariant("{0}", value); }

// A mark index past the end of the list leaves the image with the sprite it had.
void ShowMark(const engine::Handle<engine::Image>& image, const std::vector<engine::SpriteRef>& marks,
              std::size_t mark) {
    if (auto* i = image.get(); i && mark < marks.size()) i->setSprite(marks[mark]);
}

}  // namespace

AndarBaharManager::AndarBaharManager() : CustomNamespace(kNamespace) {}

AndarBaharManager::~AndarBaharManager() = default;

// --- lifecycle -----------------------------------------------------------------------------------

void AndarBaharManager::onEnable() {
    // These scales belong to GameBetUtil rather than to the table, so they are set again on each
    // enable. ClickedSide passes the same two sizes for the player's own coin.
    GameBetUtil::initialScale = {0.4f, 0.4f, 0.4f};
    GameBetUtil::targetScale = {0.3f, 0.3f, 0.3f};
    SetText(UserNameText, Configuration::GetName());
    SetText(UserWalletText, CommonUtil::GetFormattedWallet(Configuration::GetWallet()));
    if (auto* picture = UserProfilePic.get()) {
        SpriteManager* cache = SpriteManager::Instance.get();
        picture->setSprite(cache ? cache->profile_image : engine::SpriteRef{});
    }
    OpenConnection();
    // Restores the saved switch positions without notifying; a plain set would run the change
    // handlers as if the player had flipped them.
    if (auto* music = musicToggle.get()) music->setIsOnWithoutNotify(Configuration::GetMusic() == "on");
    if (auto* sound = soundToggle.get()) sound->setIsOnWithoutNotify(Configuration::GetSound() == "on");
    // onEnable can run many times in the life of the table. The flag keeps the listeners from
    // being added again, which would run a handler several times for one flip.
    if (!togglesAttached_) {
        togglesAttached_ = true;
        if (auto* music = musicToggle.get()) music->onValueChanged.addSceneListener(this, &AndarBaharManager::OnMusicToggleChanged);
        if (auto* sound = soundToggle.get()) sound->onValueChanged.addSceneListener(this, &AndarBaharManager::OnSoundToggleChanged);
    }
    // Makes the first status after an enable redraw the strip of past winners.
    showresult = false;
}

void AndarBaharManager::start() {
    for (std::size_t i = 0; i < coins.size(); ++i) {
        engine::GameObject* coin = coins[i].get();
        // An empty coin entry gets no pool, so an index into coins need not be the same index in
        // pools_.
        if (!coin) continue;
        auto* holder = engine::GameObject::create("CoinPool" + std::to_string(i), gameObject());
        auto* pool = holder->addComponent<ObjectPoolUtil>();
        pool->InitializePool(coin, 10);
        pools_.emplace_back(pool);
    }
    GameBetUtil::OnButtonClickParticle(num, particleSystems, currentParticle);
    RefreshChips();
}

// Leaving or destroying the table closes its connection; enabling it again opens a new one.
void AndarBaharManager::onDisable() { CloseConnection(); }

void AndarBaharManager::onDestroy() { CloseConnection(); }

void AndarBaharManager::onApplicationPause(bool paused) {
    // The call comes both on pausing and on resuming; only the resume needs a fresh connection and
    // state.
    if (paused) return;
    engine::Log::info("RES_Check + resume");
    RequestGameStateUpdate();
}

// --- connection ----------------------------------------------------------------------------------

void AndarBaharManager::OpenConnection() {
    // Any earlier connection is closed first, so the table holds one manager at a time and
    // subscriptions_ holds only that manager's handlers.
    CloseConnection();
    engine::SioOptions options;
    options.caFile = Configuration::CaFile();
    Manager = std::make_unique<engine::SioManager>(Configuration::BaseSocketUrl, options);
    engine::SioSocket& socket = Manager->socket(CustomNamespace);
    subscriptions_.push_back(socket.onConnect(engine::bound(this, [this](const std::string& sid) { OnConnected(sid); })));
    subscriptions_.push_back(socket.onDisconnect(engine::bound(this, [this](const std::string&) { OnDisconnected(); })));
    // Takes the first argument of an event as its text; an event without arguments yields an empty
    // string instead of reading past the list.
    auto text = [](const engine::SioArgs& args) { return args.empty() ? std::string() : args.front(); };
    subscriptions_.push_back(socket.on("ander_bahar_timer", engine::bound(this, [this, text](const engine::SioArgs& a) {
        Onander_bahar_timerResponse(text(a));
    })));
    subscriptions_.push_back(socket.on("ander_bahar_status", engine::bound(this, [this, text](const engine::SioArgs& a) {
        Onander_bahar_statusResponse(text(a));
    })));
    subscriptions_.push_back(
        socket.on("leave-table", engine::bound(this, [this, text](const engine::SioArgs& a) { leave(text(a)); })));
    // Opened last, when the handlers are already registered, so no early connect or status event
    // can be missed.
    Manager->open();
}

void AndarBaharManager::CloseConnection() {
    // Subscriptions are dropped before the manager they came from is closed and freed. A second
    // call finds no manager and returns, so onDisable followed by onDestroy does no harm.
    subscriptions_.clear();
    if (!Manager) return;
    Manager->socket(CustomNamespace).disconnect();
    Manager->close();
    Manager.reset();
}

void AndarBaharManager::OnConnected(const std::string& sid) {
    // Lets HandleStatus end rounds again, after RequestGameStateUpdate has switched that off.
    invoke = true;
    engine::Log::info("RES_CHECK On - Connected + " + sid);
    GetTimer();
}

void AndarBaharManager::OnDisconnected() { Sound(&AudioManager::StopAudio); }

void AndarBaharManager::GetTimer() {
    // Both failures are thrown and caught within this method, so callers can ask for the timer
    // without a connection and get only a log entry.
    try {
        if (!Manager) throw std::runtime_error("no connection");
        if (!Manager->socket(CustomNamespace).emit("ander_bahar_timer", {"ander_bahar_timer"}))
            throw std::runtime_error("the timer request could not be sent");
        engine::Log::info("RES_CHECK EMIT-ander_bahar_timer ");
    } catch (const std::exception& e) {
        CommonUtil::LogError(e.what());
    }
}

void AndarBaharManager::leave(const std::string& text) { engine::Log::info("get-table Json :" + text); }

void AndarBaharManager::RequestGameStateUpdate() {
    // While invoke is false, HandleStatus still refreshes the table but does not start a deal. It
    // turns true again on connecting or when ResumeHold runs out, whichever comes first.
    invoke = false;
    engine::Log::info("URL+ " + Configuration::BaseSocketUrl);
    // The previous connection goes first, so one event never arrives twice.
    OpenConnection();
    // If this early request cannot be sent, the failure is only logged; OnConnected asks again
    // once the socket is up.
    GetTimer();
    // Tells the next status that allows betting to clear the coins left from before the pause.
    reconnected = true;
    // Two resumes in quick succession would otherwise leave the older wait running, and it would
    // set invoke too early for the newer one.
    resumeHold_.stop();
    resumeHold_ = startRoutine(ResumeHold());
}

engine::Routine AndarBaharManager::ResumeHold() {
    co_await engine::waitSeconds(1.0f);
    co_await engine::waitSeconds(1.0f);
    invoke = true;
}

// Closes the connection before the scene change, so no further status is handled while the next
// scene loads. Without a scene loader the table stays on screen, disconnected.
void AndarBaharManager::Disconnect() {
    CloseConnection();
    Sound(&AudioManager::StopAudio);
    if (SceneLoader* loader = SceneLoader::Instance.get()) loader->LoadScene(2);
}

void AndarBaharManager::disconn() { (void)engine::SceneManager::loadSceneAsync("Main"); }

// Stops the table's running routines only; the socket stays open and statuses keep arriving.
void AndarBaharManager::CALL_Leave_table() { stopAllRoutines(); }

// --- the status and the timer ----------------------------------------------------------------------

const ABGameData& AndarBaharManager::Round() const {
    // The returned reference points into ABdata and is good only until the next status replaces
    // it. Code that waits must copy what it needs, as endedRound does. The throw ends up in the
    // catch of Onander_bahar_statusResponse.
    if (!ABdata || !ABdata->game_data || ABdata->game_data->empty())
        throw std::runtime_error("the status holds no round");
    return ABdata->game_data->front();
}

void AndarBaharManager::Onander_bahar_statusResponse(const std::string& text) {
    engine::Log::info("RES_CHECK Onander_bahar_statusResponse ");
    engine::Log::info("RES_VALUE Status Game Json :" + text);
    auto read = engine::json::readRecord<RootObject>(text);
    // A status that can't be parsed leaves the previous ABdata in place, so the table goes on with
    // the last good one.
    if (!read) {
        CommonUtil::LogError("Status not read: " + read.error);
        return;
    }
    ABdata = std::move(*read);
    try {
        HandleStatus();
    } catch (...) {
        CommonUtil::LogError(ErrorText(std::current_exception()));
    }
}

void AndarBaharManager::HandleStatus() {
    if (!showresult) {
        showresult = true;
        ShowLast10Win();
    }
    // Seats and main card are handled before Round() is called, so they are still refreshed when
    // the status has no round and Round() throws.
    startTask(updateprofile(), "seat update");
    // cardstart stays false until a deck card matches, so this is tried on each status until it
    // succeeds, then not again until the round ends.
    if (!cardstart) ShowMainCard();
    cards.clear();
    const ABGameData& round = Round();
    if (round.status == "0") {
        engine::Log::info("status" + round.status);
        // Statuses with "0" repeat during one betting phase. online lets the popup, the seats and
        // the simulated bets start only on the first of them; a status other than "0" rearms it.
        if (!online) {
            PlaceBetPopup();
            online = true;
            for (auto& seat : m_Bots) {
                SetShown(seat.NoUser, false);
                SetShown(seat.UserCome, true);
            }
            engine::Tweens::delayedCall(
                0.2f,
                [this] {
                    startRoutine(GameBetUtil::StartBet(pools_, m_ColliderList, profiles, onlineuser, &m_DummyObjects, true));
                    startRoutine(GameBetUtil::StartBet(pools_, m_ColliderList, profiles, onlineuser, &m_DummyObjects, false));
                },
                this);
        }
        // Must be worked out before "abid" is overwritten below, or a new round would pass for the
        // current one and keep its old amounts. Two statuses for round 7 keep the player's stakes;
        // the first for round 8 sets them to zero.
        const bool isSameGame = Configuration::getabid() == round.id;
        ResetAmounts(isSameGame);
        if (reconnected) {
            ClearCoinPile();
            reconnected = false;
        }
        Store().setString("abid", round.id);
    } else {
        engine::Log::info("status" + round.status);
        engine::Log::info("STOP BET:");
        // Runs once when betting closes, because online is cleared just before.
        if (online) {
            online = false;
            GameBetUtil::StopBet();
        }
    }
    RefreshMainCard();
    if (!ABdata->game_cards || ABdata->game_cards->empty()) return;
    RebuildCards();
    const engine::Text* timer = timertext.get();
    // The countdown label serves as state here: a round can end only while it reads "1" and invoke
    // is true.
    if (!timer || timer->text() != "1" || !invoke) return;
    CommonUtil::ShowToast("winning: " + round.winning + " , Game Id: " + round.id);
    // Overwriting the "1" closes the gate above, so another status for the same round does not
    // start a second deal.
    SetText(timertext, "0");
    if (auto* pile = onlineuser.get())
        if (auto* animator = pile->getComponent<engine::Animator>()) animator->setEnabled(false);
    if (round.status == "1") {
        // Copied because round refers into ABdata, which later statuses replace while the
        // animations are still running.
        endedRound = {round.id, round.winning};
        // Has to come before gameover, which moves the copies that this call puts in
        // cardsRotateList.
        PrepareDeal();
        startRoutine(gameover());
        // Set before RefreshChips, which passes it on to the chip code. It also makes the next
        // timer message open betting again through Stopshowwait.
        gamestart = false;
        RefreshChips();
        // Lets the next status show the main card of the new round.
        cardstart = false;
    }
}

void AndarBaharManager::Onander_bahar_timerResponse(const std::string& text) {
    engine::Log::info("RES_CHECK Timmer:" + text);
    try {
        // Comes before the label check, so the chips open even if the countdown label is missing.
        Stopshowwait();
        if (!timertext) throw std::runtime_error("no countdown label");
        timertext->setText(text);
    } catch (...) {
        CommonUtil::LogError(ErrorText(std::current_exception()));
    }
}

void AndarBaharManager::Stopshowwait() {
    // Timer messages keep coming, but only the first one after a round has ended needs to open the
    // chips.
    if (gamestart) return;
    for (const auto& chip : buttons)
        if (auto* b = chip.get()) b->setInteractable(true);
    gamestart = true;
    RefreshChips();
}

void AndarBaharManager::ResetAmounts(bool isSameGame) {
    if (!isSameGame) {
        andaramountint = 0;
        baharamountint = 0;
    }
    // Redrawn for the same game too, because the second number of each label comes from the new
    // status.
    SetSideLabel("0");
    SetSideLabel("1");
}

// Shows the player's own stake and the figure from the status: a stake of 50 on Bahar with
// bahar_bet at 300 reads "50 / 300". Any side other than "1" counts as Andar, and without a status
// the second number is 0.
void AndarBaharManager::SetSideLabel(const std::string& side) {
    const bool isBahar = side == "1";
    const int figure = ABdata ? (isBahar ? ABdata->bahar_bet : ABdata->ander_bet) : 0;
    SetText(isBahar ? baharamount : andaramount,
            engine::formatInvariant("{0} / {1}", isBahar ? baharamountint : andaramountint, figure));
}

void AndarBaharManager::PlaceBetPopup() {
    SetText(stoptext, "PLACE BET");
    SetShown(showstop, true);
    Sound(&AudioManager::PlayPlaceBetSound);
    engine::Tweens::delayedCall(2.0f, [this] { SetShown(showstop, false); }, this);
}

void AndarBaharManager::OnMusicToggleChanged(bool isOn) { AudioManager::MusicSwitchChanged(isOn); }

void AndarBaharManager::OnSoundToggleChanged(bool isOn) { AudioManager::SoundSwitchChanged(isOn); }

void AndarBaharManager::showtoastmessage(const std::string& message) { CommonUtil::ShowToast(message); }

// --- chips and bets -------------------------------------------------------------------------------

void AndarBaharManager::buttonclick(int value) { betamount = std::to_string(value); }

void AndarBaharManager::clickedbutton(engine::GameObject* button) {
    // All chips go back to normal size before the chosen one grows, so at most one is enlarged. A
    // null button leaves none enlarged and clears the choice.
    for (const auto& b : btns)
        if (auto* g = b.get()) g->transform()->setLocalScale({1.0f, 1.0f, 1.0f});
    if (button) button->transform()->setLocalScale({1.2f, 1.2f, 1.2f});
    buttonclicked = button;
}

void AndarBaharManager::coininstantate(int index) { num = index; }

// Lets the chip code report a choice back to the table, into betamount, buttonclicked and num. The
// lambdas hold a plain pointer to the table, so they must not outlive it.
ChipHandlers AndarBaharManager::Handlers() {
    return {[this](int v) { buttonclick(v); }, [this](engine::GameObject* g) { clickedbutton(g); },
            [this](int i) { coininstantate(i); }};
}

void AndarBaharManager::RefreshChips() {
    GameBetUtil::UpdateButtonInteractability(Configuration::GetWallet(), buttons, particleSystems, buttonclicked,
                                             currentParticle, gamestart, Handlers(), betamount);
}

// The side text goes to the server while the number picks the landing area, so m_ColliderList must
// list Andar first and Bahar second.
void AndarBaharManager::ClickedAndar() { ClickedSide("0", 0); }

void AndarBaharManager::ClickedBahar() { ClickedSide("1", 1); }

void AndarBaharManager::ClickedSide(const std::string& side, std::size_t areaIndex) {
    if (!ABdata) return;
    const ABGameData* round = ABdata->game_data && !ABdata->game_data->empty() ? &ABdata->game_data->front() : nullptr;
    if (!round) {
        CommonUtil::LogError("Bet: the status holds no round");
        return;
    }
    if (side == "0") engine::Log::info("RES Check " + round->status);
    // "0" is the starting value of betamount, so this also catches a click made before a chip was
    // chosen.
    if (betamount == "0") {
        CommonUtil::ShowToast("Insufficient balance");
        return;
    }
    // Bets are taken only while the round's status is "0"; a later click is ignored without a
    // message.
    if (round->status != "0") return;
    bet = side;
    const auto wallet = ReadNumber(Configuration::GetWallet());
    const auto stake = ReadNumber(betamount);
    if (!wallet || !stake) return;
    // The wallet must be larger than the stake, not just equal: 100 against a stake of 50 passes,
    // 100 against 100 is refused.
    if (!(*wallet > *stake)) {
        CommonUtil::ShowToast("Insufficient Balance");
        return;
    }
    // Sent without waiting for the reply, so the coin below flies at once. The stakes and labels
    // change only when the reply arrives.
    startTask(PlaceBet(bet, betamount, round->id), "bet");

    // The bet is already on its way here; an invalid coin index only skips the animation.
    if (num < 0 || num >= static_cast<int>(coins.size()) || !coins[num]) return;
    engine::Transform* anchor = GameBetUtil::UserAnchor(userprofile.get());
    engine::GameObject* coin = engine::instantiate(coins[num].get(), anchor);
    if (!coin) return;
    coin->setActive(true);
    Sound(&AudioManager::PlayCoinDrop);
    coin->transform()->setLocalPosition(engine::Vector3::zero());
    // Joins the pile so that the end of the round can collect this coin and ClearCoinPile can
    // remove it.
    m_DummyObjects.emplace_back(coin);
    engine::Collider2D* area = areaIndex < m_ColliderList.size() ? m_ColliderList[areaIndex].get() : nullptr;
    GameBetUtil::FlyCoinToArea(coin, area, {0.4f, 0.4f, 0.4f}, {0.3f, 0.3f, 0.3f});
}

// The side and stake credited are those sent, whatever the table shows when the reply comes.
engine::Task<void> AndarBaharManager::PlaceBet(std::string side, std::string amount, std::string gameId) {
    CommonUtil::CheckLog("+ API-Call + PlaceBet");
    FormData form{{"user_id", Configuration::GetId()},
                  {"token", Configuration::GetToken()},
                  {"game_id", std::move(gameId)},
                  {"bet", side},
                  {"amount", amount}};
    JsonResponse reply =
        co_await Backend().PostRaw<JsonResponse>(Configuration::BaseSocketUrl + "/api/AnderBahar/place_bet", std::move(form));
    // A refusal with this code only shows the server's message; wallet, stakes and labels stay as
    // they were.
    if (reply.code == 406) {
        CommonUtil::ShowToast(reply.message);
        co_return;
    }
    // The wallet is stored only if it reads as a number, so a malformed reply can't replace a good
    // balance.
    if (ReadNumber(reply.wallet)) {
        Store().setString("wallet", reply.wallet);
    } else {
        engine::Log::warning(engine::formatInvariant("Bet reply {0} without a readable wallet: the stored wallet is kept",
                                                     reply.code));
    }
    SetText(UserWalletText, CommonUtil::GetFormattedWallet(Configuration::GetWallet()));
    if (reply.code == 200) {
        // The stake travels as text while the counters are integers. Chip values come from an int,
        // so rounding leaves them unchanged; unreadable text would add 0.
        const int whole = static_cast<int>(std::nearbyint(ReadNumber(amount).value_or(0.0)));
        if (side == "1")
            baharamountint += whole;
        else
            andaramountint += whole;
        SetSideLabel(side == "1" ? "1" : "0");
    }
    // Comes after the new wallet is stored, because the chips are judged against the stored
    // balance.
    RefreshChips();
}

void AndarBaharManager::ClearCoinPile() { GameBetUtil::ClearPile(m_DummyObjects); }

// --- cards ----------------------------------------------------------------------------------------

void AndarBaharManager::RebuildCards() {
    cards.clear();
    if (!ABdata || !ABdata->game_cards) return;
    for (const GameCard& row : *ABdata->game_cards) {
        const std::string code = Lower(row.card);
        // This code has its own object in the scene, so it is taken from the bl2 field rather than
        // looked up in the deck.
        if (code == "bl2") {
            cards.push_back(bl2);
            continue;
        }
        bool found = false;
        // The search goes on after a match, so two deck objects whose names differ only in case
        // would both be added. Deck names should be unique.
        for (const auto& deckCard : allcards) {
            if (deckCard && Lower(deckCard->name()) == code) {
                cards.push_back(deckCard);
                found = true;
            }
        }
        // An unknown card is left out and the later ones move up: if the second of three rows is
        // unknown, the third becomes the second card dealt.
        if (!found) engine::Log::info("RES_CHECK Card not found: " + code);
    }
}

void AndarBaharManager::ShowMainCard() {
    if (ABdata && ABdata->game_data && !ABdata->game_data->empty()) {
        const ABGameData& round = ABdata->game_data->front();
        engine::Log::info("status" + round.status);
        const std::string code = Lower(round.main_card);
        for (const auto& deckCard : allcards) {
            // Only the code from the server is lowercased here, so a deck object is found only if
            // its own name is already in lower case. RefreshMainCard has the same need.
            if (!deckCard || deckCard->name() != code) continue;
            CardUtil::PlayCardFlipSound();
            if (auto* face = maincard.get()) {
                if (auto* sprite = deckCard->getComponent<engine::SpriteRenderer>()) face->setSprite(sprite->sprite());
                face->setEnabled(true);
            }
            // Set only on a match; otherwise HandleStatus calls this method again on the next
            // status.
            cardstart = true;
        }
    }
    startRoutine(anim());
}

// Shows maincard2 for 0.3 seconds in place of the main card, then swaps them back, which gives the
// reveal its turn.
engine::Routine AndarBaharManager::anim() {
    auto shown = [](const engine::Handle<engine::SpriteRenderer>& s, bool on) {
        if (auto* sprite = s.get()) sprite->gameObject()->setActive(on);
    };
    shown(maincard, false);
    shown(maincard2, true);
    co_await engine::waitSeconds(0.3f);
    shown(maincard, true);
    shown(maincard2, false);
}

// Sets the sprite again on each status that has a round, without the sound or the reveal, so the
// face follows main_card even after cardstart is set.
void AndarBaharManager::RefreshMainCard() {
    const std::string code = Lower(Round().main_card);
    for (const auto& deckCard : allcards) {
        if (!deckCard || deckCard->name() != code) continue;
        if (auto* face = maincard.get())
            if (auto* sprite = deckCard->getComponent<engine::SpriteRenderer>()) face->setSprite(sprite->sprite());
    }
}

void AndarBaharManager::PrepareDeal() {
    // A round with more cards than slots deals into the slots there are.
    if (cards.size() > endPositions.size())
        CommonUtil::LogError(engine::formatInvariant("Deal: {0} cards for {1} slots; the rest are not dealt",
                                                     cards.size(), endPositions.size()));
    // Creates hidden copies under their slots, leaving the deck objects untouched. The sorting
    // order rises with the index, so later cards are drawn over earlier ones.
    for (std::size_t i = 0; i < cards.size() && i < endPositions.size(); ++i) {
        engine::GameObject* card = cards[i].get();
        engine::Transform* slot = endPositions[i].get();
        if (!card || !slot) continue;
        engine::GameObject* copy = engine::instantiate(card, slot);
        if (!copy) continue;
        if (auto* animator = copy->getComponent<engine::Animator>()) animator->setEnabled(false);
        copy->setActive(false);
        if (auto* sprite = copy->getComponent<engine::SpriteRenderer>()) sprite->setSortingOrder(static_cast<int>(i));
        cardsRotateList.emplace_back(copy->transform());
    }
}

// Last step of a round, started when the coins have finished moving. It empties cardsRotateList,
// to which PrepareDeal only appends; leftovers would be dealt again with the next round.
engine::Routine AndarBaharManager::startcards() {
    co_await engine::nextFrame();
    if (cardsRotateList.empty()) co_return;
    engine::Log::info("Enter 2");
    // The copies go with the round: none is left behind under the slots.
    for (const auto& copy : cardsRotateList)
        if (engine::Transform* t = copy.get()) engine::destroy(t->gameObject());
    cardsRotateList.clear();
    ClearCoinPile();
}

// --- result, strip, seats -------------------------------------------------------------------------

engine::Routine AndarBaharManager::gameover() {
    // Closes the chips at once, then keeps the stop message up for two seconds before the cards
    // start to move.
    for (const auto& chip : buttons)
        if (auto* b = chip.get()) b->setInteractable(false);
    Sound(&AudioManager::PlayStopBetSound);
    SetText(stoptext, "STOP BET");
    SetShown(showstop, true);
    co_await engine::waitSeconds(2.0f);
    SetShown(showstop, false);
    // The callback runs after the cards have moved, when the table may be gone. The handle then
    // yields null and the chain ends there, where a raw pointer would dangle.
    engine::Handle<AndarBaharManager> self(this);
    startRoutine(CardUtil::MoveAllCards(cardsRotateList, endPositions, startPosition, [self] {
        if (AndarBaharManager* table = self.get()) table->startRoutine(table->highlightwin());
    }));
}

engine::Routine AndarBaharManager::highlightwin() {
    startTask(updatedata(), "wallet refresh");
    Sound(&AudioManager::PlayHighlightWinSound);
    // A copy, because this routine waits for several seconds and endedRound could be overwritten
    // in the meantime.
    const EndedRound round = endedRound;
    // Only "0" lights Andar; any other value lights Bahar.
    engine::Handle<engine::Image> winner = round.winning == "0" ? andar : bahar;
    const engine::Color white(1, 1, 1, 1);
    const engine::Color green(0, 1, 0, 1);
    // Six steps of half a second blink for three seconds, white on even steps and green on odd
    // ones. The last step is green, hence the reset to white after the loop.
    for (int i = 0; i < 6; ++i) {
        if (auto* image = winner.get()) image->setColor(i % 2 == 0 ? white : green);
        co_await engine::waitSeconds(0.5f);
    }
    if (auto* image = winner.get()) image->setColor(white);
    engine::Handle<AndarBaharManager> self(this);
    // The stakes are handed over while they still hold this round's amounts, so they must not be
    // zeroed before this call.
    GameBetUtil::MoveAllCoinsIntoTop(this, &m_DummyObjects, m_FirstMovePosition, m_ColliderList, round.winning,
                                     andaramountint, baharamountint,
                                     userprofile ? engine::Handle<engine::Transform>(userprofile->transform())
                                                 : engine::Handle<engine::Transform>(),
                                     profiles, [self] {
                                         if (AndarBaharManager* table = self.get()) table->startRoutine(table->startcards());
                                     });
    startTask(GetResult(round.id), "round result");
    SetText(andaramount, "0");
    SetText(baharamount, "0");
    // Makes the next updateprofile write the name and wallet labels again.
    check = false;
    co_await engine::waitSeconds(2.0f);
    // The labels went to "0" two seconds ago; the counters behind them follow only now, before the
    // strip is redrawn.
    andaramountint = 0;
    baharamountint = 0;
    ShowLast10Win();
}

engine::Task<void> AndarBaharManager::GetResult(std::string gameId) {
    CommonUtil::CheckLog("+ API-Call + Result");
    engine::Log::info("Result user " + Configuration::GetId() + " game " + gameId);
    FormData form{{"user_id", Configuration::GetId()}, {"token", Configuration::GetToken()}, {"game_id", gameId}};
    // No slash is added between the two parts, so BaseUrl has to end in one. The bet request is
    // the opposite: it brings its own slash after BaseSocketUrl.
    AndarBaharBetResult reply =
        co_await Backend().Post<AndarBaharBetResult>(Configuration::BaseUrl + "api/AnderBahar/get_result", std::move(form));
    abresultdata = reply;
    engine::Log::info("Result Message" + reply.message);
    // Code 102 counts as a win by itself, 103 only with a positive win_amount. A reply of 103 with
    // win_amount 0 and diff_amount 50 reports a loss of 50; other codes show no result.
    const bool won = reply.code == 102 || (reply.code == 103 && reply.win_amount > 0.0f);
    if (won) {
        Sound(&AudioManager::PlayWinSound);
        CommonUtil::ShowToast("congratulation!! You Won " + FloatText(reply.win_amount));
    } else if (reply.code == 103) {
        Sound(&AudioManager::PlayLoseSound);
        CommonUtil::ShowToast("Better Luck Next Time, You Lost " + FloatText(reply.diff_amount));
    }
}

engine::Task<void> AndarBaharManager::updatedata() {
    FormData form{{"user_id", Configuration::GetId()}, {"token", Configuration::GetToken()}};
    Wallet reply = co_await Backend().Post<Wallet>(Configuration::wallet, std::move(form));
    // On failure the stored wallet and its label keep their last values.
    if (reply.code != 200) {
        engine::Log::info("Error_new:" + reply.message);
        co_return;
    }
    Store().setString("wallet", reply.wallet);
    Store().save();
    SetText(UserWalletText, CommonUtil::GetFormattedWallet(Configuration::GetWallet()));
}

void AndarBaharManager::ShowLast10Win() {
    lastwinning.clear();
    if (ABdata && ABdata->last_winning)
        for (const LastWinning& row : *ABdata->last_winning) lastwinning.push_back(row.winning);
    // Stops at the shorter of the two lists. A winner other than "0" or "1" leaves its image as it
    // was.
    for (std::size_t i = 0; i < lastwinning.size() && i < lastwinningimagestoshow.size(); ++i) {
        if (lastwinning[i] == "0") ShowMark(lastwinningimagestoshow[i], lastwinningsprite, 0);
        if (lastwinning[i] == "1") ShowMark(lastwinningimagestoshow[i], lastwinningsprite, 1);
    }
}

void AndarBaharManager::ShowHistoryPrediction() {
    andarint = 0.0f;
    baharint = 0.0f;
    if (ABdata && ABdata->last_winning) {
        const auto& rows = *ABdata->last_winning;
        // Only rows with a panel image are drawn and counted.
        for (std::size_t i = 0; i < rows.size() && i < lastwinningpredictionimagestoshow.size(); ++i) {
            if (rows[i].winning == "0") {
                ShowMark(lastwinningpredictionimagestoshow[i], lastwinningsprite, 0);
                andarint += 1.0f;
            } else if (rows[i].winning == "1") {
                ShowMark(lastwinningpredictionimagestoshow[i], lastwinningsprite, 1);
                baharint += 1.0f;
            }
        }
    }
    SetText(andaramounttext, FloatText(andarint));
    SetText(baharamounttext, FloatText(baharint));
    // The share is taken of a fixed 20 rows: 5 Andar wins give 5 / 20 = 0.25, so the slider gets
    // 25 and the labels read 25% and 75%. The Bahar label is what remains to 100, not a figure
    // taken from baharint, and the slider needs a range of 0 to 100.
    const float value = andarint / 20.0f;
    const float share = value * 100.0f;
    CommonUtil::CheckLog("+ Andar amount " + FloatText(andarint));
    CommonUtil::CheckLog("+ Andar value " + FloatText(value));
    CommonUtil::CheckLog("+ Andar Percentage " + FloatText(share));
    if (auto* slider = abpredictionslider.get()) slider->setValue(share);
    SetText(andarpredictiontext, FloatText(share) + "%");
    SetText(baharpredictiontext, FloatText(100.0f - share) + "%");
    SetShown(historyprediction, true);
}

engine::Task<void> AndarBaharManager::updateprofile() {
    // Name and wallet are written only on the first pass after check is cleared, not on each
    // status.
    if (!check) {
        SetText(UserNameText, Configuration::GetName());
        SetText(UserWalletText, CommonUtil::GetFormattedWallet(Configuration::GetWallet()));
        check = true;
    }
    // The rows of this status: a later status does not change this pass.
    const std::vector<BotUser> rows = ABdata && ABdata->bot_user ? *ABdata->bot_user : std::vector<BotUser>{};
    // Copied like the rows, since other code can run while a picture is being fetched and must not
    // change the list under this loop.
    const std::vector<BotsUser> seats = m_Bots;
    for (std::size_t i = 0; i < seats.size() && i < rows.size(); ++i) {
        SetText(seats[i].BotName, rows[i].name);
        // Pictures load one after another, so a seat shows its new name before its picture. The
        // image handle is read only after the wait, because the image may have gone by then.
        engine::SpriteRef picture = co_await ImageUtil::GetSpriteByName(Configuration::ProfileImage, rows[i].avatar);
        if (auto* image = seats[i].ProfileImage.get()) image->setSprite(picture);
    }
}

}  // namespace Quillnet
