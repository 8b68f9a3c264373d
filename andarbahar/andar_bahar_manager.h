#pragma once

// The live Andar Bahar table: its connection to the game socket host, the round it follows, the
// chips and bets, the deal, the result and the seats. The scene builder fills the scene fields.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "andarbahar/card_util.h"
#include "andarbahar/game_bet_util.h"
#include "andarbahar/records/andar_bahar_records.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/task.h"
#include "engine/render/sprite_renderer.h"
#include "engine/sio/socket_io.h"
#include "engine/ui/ui.h"
#include "foundation/object_pool_util.h"

namespace Quillnet {

// One seat of a simulated player.
struct BotsUser {
    engine::Handle<engine::GameObject> UserCome;  // shown while the seat is taken
    engine::Handle<engine::GameObject> NoUser;    // shown while it is empty
    engine::Handle<engine::Text> BotName;
    engine::Handle<engine::Text> BotCoin;
    engine::Handle<engine::Image> ProfileImage;
};

class AndarBaharManager : public engine::Component {
public:
    AndarBaharManager();
    ~AndarBaharManager() override;

    // --- connection and status ------------------------------------------------------------
    std::string CustomNamespace;
    std::unique_ptr<engine::SioManager> Manager;
    std::optional<RootObject> ABdata;
    bool invoke = false;
    bool reconnected = false;

    // --- chips, bets, coins ----------------------------------------------------------------
    ChipList buttons;
    ObjectList btns;
    GlowList particleSystems;
    ObjectList coins;
    AreaList m_ColliderList;
    engine::Handle<engine::GameObject> userprofile;
    ObjectList profiles;
    engine::Handle<engine::GameObject> onlineuser;
    engine::Handle<engine::Transform> m_FirstMovePosition;
    engine::Handle<engine::Text> UserWalletText;

    std::string betamount = "0";
    std::string bet = "0";
    int num = 0;
    engine::Handle<engine::GameObject> buttonclicked;
    engine::Handle<engine::ParticleSystem> currentParticle;
    int andaramountint = 0;
    int baharamountint = 0;
    CoinPile m_DummyObjects;
    bool gamestart = false;

    // --- cards ------------------------------------------------------------------------------
    ObjectList allcards;
    engine::Handle<engine::GameObject> bl2;
    engine::Handle<engine::SpriteRenderer> maincard;
    engine::Handle<engine::SpriteRenderer> maincard2;
    engine::Handle<engine::Transform> startPosition;
    TransformList endPositions;
    ObjectList cards;
    TransformList cardsRotateList;
    bool cardstart = false;  // the round's main card is shown (the lifecycle's start() takes the plain name)

    // --- result, history strip, seats ---------------------------------------------------------
    engine::Handle<engine::GameObject> showstop;
    engine::Handle<engine::Text> stoptext;
    engine::Handle<engine::Image> andar;
    engine::Handle<engine::Image> bahar;
    engine::Handle<engine::Text> andaramount;
    engine::Handle<engine::Text> baharamount;
    std::vector<engine::Handle<engine::Image>> lastwinningimagestoshow;
    std::vector<engine::SpriteRef> lastwinningsprite;
    engine::Handle<engine::GameObject> historyprediction;
    std::vector<engine::Handle<engine::Image>> lastwinningpredictionimagestoshow;
    engine::Handle<engine::Text> andaramounttext;
    engine::Handle<engine::Text> baharamounttext;
    engine::Handle<engine::Text> andarpredictiontext;
    engine::Handle<engine::Text> baharpredictiontext;
    engine::Handle<engine::Slider> abpredictionslider;
    std::vector<BotsUser> m_Bots;
    engine::Handle<engine::Text> UserNameText;
    std::vector<std::string> lastwinning;
    float andarint = 0.0f;
    float baharint = 0.0f;
    bool check = false;
    std::optional<AndarBaharBetResult> abresultdata;

    // --- round state machine ---------------------------------------------------------------------
    engine::Handle<engine::Text> timertext;
    engine::Handle<engine::Image> UserProfilePic;
    engine::Handle<engine::Toggle> soundToggle;
    engine::Handle<engine::Toggle> musicToggle;
    bool showresult = false;
    bool online = false;

    // The round that ended last: its id and winner, fixed when it ended.
    struct EndedRound {
        std::string id;
        std::string winning;
    };
    EndedRound endedRound;

    // Handlers of the connection.
    void OnConnected(const std::string& sid);
    void OnDisconnected();
    void Onander_bahar_timerResponse(const std::string& text);
    void Onander_bahar_statusResponse(const std::string& text);
    void leave(const std::string& text);
    void GetTimer();
    void RequestGameStateUpdate();

    // Leaving the table (scene buttons).
    void Disconnect();
    void disconn();
    void CALL_Leave_table();

    // Chips and bets (scene buttons).
    void buttonclick(int value);
    void clickedbutton(engine::GameObject* button);
    void coininstantate(int index);
    void ClickedAndar();
    void ClickedBahar();
    // The chip refresh with the stored wallet and the current `gamestart`.
    void RefreshChips();
    void ClearCoinPile();

    // Cards.
    void RebuildCards();
    void ShowMainCard();
    void RefreshMainCard();
    void PrepareDeal();
    engine::Routine startcards();
    engine::Routine anim();

    // Result, strip, seats.
    engine::Routine gameover();
    engine::Routine highlightwin();
    engine::Task<void> GetResult(std::string gameId);
    engine::Task<void> updatedata();
    void ShowLast10Win();
    void ShowHistoryPrediction();
    engine::Task<void> updateprofile();

    // Round state machine.
    void ResetAmounts(bool isSameGame);
    void PlaceBetPopup();
    void Stopshowwait();
    void OnMusicToggleChanged(bool isOn);
    void OnSoundToggleChanged(bool isOn);
    void showtoastmessage(const std::string& message);

    // Every connection this table has opened and not yet closed (tests).
    bool connectionOpen() const { return Manager != nullptr; }

    static constexpr const char* kNamespace = "/ander_bahar";

protected:
    void onEnable() override;
    void start() override;
    void onDisable() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;

private:
    void OpenConnection();
    void CloseConnection();
    void ClickedSide(const std::string& side, std::size_t area);
    engine::Task<void> PlaceBet(std::string side, std::string amount, std::string gameId);
    engine::Routine ResumeHold();
    void HandleStatus();
    const ABGameData& Round() const;
    ChipHandlers Handlers();
    void SetSideLabel(const std::string& side);

    std::vector<engine::SioSubscription> subscriptions_;
    std::vector<engine::Handle<ObjectPoolUtil>> pools_;
    engine::RoutineHandle resumeHold_;
    bool togglesAttached_ = false;
};

}  // namespace Quillnet
