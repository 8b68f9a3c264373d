// The local sandbox backend as the request tests and the app see it: paths, reply shapes,
// sessions, balances and the control API. Requests go through the engine's HTTP client.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/main_thread_queue.h"
#include "engine/net/http/http_client.h"
#include "tests/support/http_pump.h"
#include "tests/support/sandbox.h"
#include "tests/support/store_fixture.h"

namespace {

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using nlohmann::json;
using testsupport::Sandbox;

// GoogleTest builds a new fixture for each test, so the sandbox and client are constructed anew
// each time. The sandbox is declared first and so is destroyed after the client that talks to it.
// Tests that need a reply's raw text or an HTTP status other than 200 call send(); the others call
// post() and look at the code in the body.
class SandboxBackendTest : public ::testing::Test {
protected:
    Sandbox sandbox;
    // The sandbox serves its own certificate, so the client has to be given the test CA to accept
    // the connection.
    HttpClient client{{.caFile = Sandbox::testCaFile()}};

    // The Token header carries the sandbox's own token and is separate from the token form field,
    // which belongs to a signed-in user. Requests passed straight to testsupport::fetch go out
    // without this header.
    HttpResponse send(HttpRequest r) {
        r.setHeader("Token", sandbox.token());
        return testsupport::fetch(client, std::move(r));
    }

    // The backend reports its refusals inside the body: a stale user token, for instance, comes
    // back as HTTP 200 with code 411. That is why the HTTP status must be 200 even where a test
    // expects a refusal.
    json post(const std::string& path, std::vector<engine::HttpField> fields) {
        HttpResponse r = send(HttpRequest::multipartPost(sandbox.url(path), std::move(fields)));
        EXPECT_EQ(r.status, 200) << path << ": " << r.errorText << r.body;
        // With exceptions off, text that is not JSON gives a discarded value, so the failure can
        // be reported with the path and the body.
        json j = json::parse(r.body, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << path << ": " << r.body;
        return j;
    }
};

// nlohmann's default object sorts keys; the reply's own order is read from the raw text.
std::vector<std::string> keysInTextOrder(const std::string& text) {
    std::vector<std::string> out;
    // The parser calls back as it meets each key, which keeps the order of the text. Depth 1 means
    // the outermost object: {"a":{"b":1},"c":2} yields a and c but not b. Returning true keeps the
    // parsed value.
    json::parser_callback_t cb = [&](int depth, json::parse_event_t event, json& parsed) {
        if (depth == 1 && event == json::parse_event_t::key) out.push_back(parsed.get<std::string>());
        return true;
    };
    // Parsed only for the callback's effect on out; malformed text throws here and fails the test.
    const json whole = json::parse(text, cb);
    (void)whole;
    return out;
}

// A token that was once good and has been replaced gets 411, while one that was never issued gets
// 401. The test tells the two apart by using the same old token before and after a second login.
TEST_F(SandboxBackendTest, LoginAnswersTheLoginRecordAndANewLoginMakesTheOldTokenStale) {
    // No user is seeded here: this mobile and password belong to an account the sandbox starts
    // with. The request goes through send() because the key order can be read only from the raw
    // body.
    HttpResponse first = send(HttpRequest::multipartPost(sandbox.url("/api/User/login"),
                                                         {{"mobile", "9999999999"}, {"password", "sandbox"}}));
    ASSERT_TRUE(first.isSuccess()) << first.errorText;
    EXPECT_THAT(keysInTextOrder(first.body),
                ::testing::ElementsAre("message", "user_data", "user_kyc", "user_bank_details", "avatar", "setting",
                                       "notification_image", "app_banner", "code"));
    json reply = json::parse(first.body);
    ASSERT_EQ(reply["code"], 200);
    const json& row = reply["user_data"][0];
    EXPECT_EQ(row.size(), 56u);
    const std::string id = row["id"], oldToken = row["token"];
    // The control API must show the same token as the login reply, which proves that the reply
    // carries the stored one.
    EXPECT_EQ(sandbox.user(id)["token"], oldToken);

    // The token has to work first; otherwise the 411 below could have a cause other than the login
    // in between.
    json ok = post("/api/User/profile", {{"fcm", ""}, {"app_version", "1"}, {"id", id}, {"token", oldToken}});
    EXPECT_EQ(ok["code"], 200);

    // Signs in through the control API, so the test never sees the new token and goes on with the
    // old one.
    sandbox.control("POST", "login", {{"id", id}});  // the same account signs in elsewhere
    json stale = post("/api/User/profile", {{"fcm", ""}, {"app_version", "1"}, {"id", id}, {"token", oldToken}});
    EXPECT_EQ(stale["code"], 411);
    EXPECT_FALSE(stale["message"].get<std::string>().empty());

    json wrong = post("/api/User/profile", {{"id", id}, {"token", "not-a-token"}});
    EXPECT_EQ(wrong["code"], 401);

    json badLogin = post("/api/User/login", {{"mobile", "9999999999"}, {"password", "nope"}});
    EXPECT_EQ(badLogin["code"], 400);
}

// This checks only that each path is known and accepts the user. Most paths get none of their own
// fields, so a refusal with another code still passes.
TEST_F(SandboxBackendTest, EveryBackendPathAnswersASignedInUserWithARecord) {
    json user = sandbox.seedUser({{"mobile", "9000000001"}, {"password", "p"}, {"name", "Path Walker"}});
    const std::string id = user["id"], token = user["token"];
    // The spelling of user and User differs from path to path and is part of the path, as the 404
    // at the end of the test shows.
    const std::vector<std::string> paths = {
        "/api/User/profile", "/api/user/setting", "/api/User/wallet", "/api/user/update_profile",
        "/api/user/update_kyc", "/api/user/update_bank_details", "/api/user/change_password",
        "/api/user/game_on_off", "/api/User/welcome_bonus", "/api/User/collect_welcome_bonus",
        "/api/User/randomBoatUsers", "/api/User/getNotifications", "/api/User/createTicket", "/api/User/getTickets",
        "/api/plan", "/api/Plan/Place_Order_Upi_Gateway", "/api/Plan/addcash", "/api/Plan/get_qr",
        "/api/Plan/get_usdt_qr", "/api/Plan/Place_Order_NowPayment", "/api/User/purchase_history",
        "/api/Redeem/list", "/api/Redeem/Withdraw", "/api/Redeem/Withdraw_custom", "/api/User/withdrawal_log",
        "/api/User/getStatement", "/api/User/wallet_history", "/api/User/wallet_history_andar_bahar_plus",
        "/api/User/aviator_myHistory", "/api/User/wallet_history_car_roulette",
        "/api/User/wallet_history_animal_roulette", "/api/User/wallet_history_jackpot",
        "/api/User/wallet_history_red_black", "/api/User/wallet_history_baccarat",
        "/api/User/wallet_history_rummy_pool", "/api/User/wallet_history_rummy_deal",
        "/api/User/rummy_gamelog_history", "/api/User/jhandiMunda_gamelog_history",
        "/api/User/poker_gamelog_history", "/api/User/teenpatti_gamelog_history",
        "/api/User/wallet_history_seven_up", "/api/User/wallet_history_head_tail",
        "/api/User/wallet_history_dragon", "/api/User/wallet_history_roulette",
        "/api/User/wallet_history_color_prediction", "/api/AnderBahar/get_result",
        "/api/User/login", "/api/User/register", "/api/User/send_otp", "/api/User/forgot_password",
        "/api/User/update_password", "/api/user/guest_register"};
    for (const auto& path : paths) {
        // The account is sent under both names because paths differ in the one they read: the
        // wallet request elsewhere sends user_id, the profile request id.
        json reply = post(path, {{"user_id", id}, {"id", id}, {"token", token}});
        EXPECT_TRUE(reply.contains("code") && reply["code"].is_number_integer()) << path << ": " << reply.dump();
        // A missing code counts as 0 here, so it is reported by the check above and not a second
        // time as a 404 or 401.
        EXPECT_NE(reply.value("code", 0), 404) << path;
        EXPECT_NE(reply.value("code", 0), 401) << path;
    }
    // Paths keep their case: the same path in the other case is not a backend path.
    HttpResponse wrongCase = send(HttpRequest::multipartPost(sandbox.url("/api/user/wallet"), {}));
    // This 404 is the HTTP status and not a code in the body, so the request cannot go through
    // post().
    EXPECT_EQ(wrongCase.status, 404);
}

// Each part compares names, counts or value types that a client reading the replies depends on, so
// a field added, dropped or moved shows up here.
TEST_F(SandboxBackendTest, RepliesCarryTheirRecordsKeysInOrder) {
    json user = sandbox.seedUser({{"mobile", "9000000002"}, {"wallet", "500.00"}, {"winning_wallet", "100.00"},
                                  {"bonus_wallet", "20.00"}});
    const std::string id = user["id"], token = user["token"];
    // Sent as a plain form where most other calls are multipart; the wallet path takes both.
    HttpResponse wallet = send(HttpRequest::formPost(sandbox.url("/api/User/wallet"),
                                                     {{"user_id", id}, {"token", token}}));
    EXPECT_THAT(keysInTextOrder(wallet.body),
                ::testing::ElementsAre("message", "wallet", "winning_wallet", "unutilized_wallet", "bonus_wallet",
                                       "code"));
    json w = json::parse(wallet.body);
    EXPECT_EQ(w["wallet"], "500.00");
    EXPECT_EQ(w["winning_wallet"], "100.00");
    // The unutilized part is what remains of the wallet after winnings and bonus: 500 - 100 - 20 =
    // 380. The wallet amount therefore already includes the other two.
    EXPECT_EQ(w["unutilized_wallet"], "380.00");

    HttpResponse setting = send(HttpRequest::multipartPost(sandbox.url("/api/user/setting"),
                                                           {{"user_id", id}, {"token", token}}));
    json s = json::parse(setting.body);
    EXPECT_EQ(s["setting"].size(), 85u);
    EXPECT_EQ(s["app_banner"].size(), 3u);

    HttpResponse games = send(HttpRequest::multipartPost(sandbox.url("/api/user/game_on_off"),
                                                         {{"id", id}, {"token", token}}));
    EXPECT_EQ(json::parse(games.body)["game_setting"].size(), 35u);

    json otp = post("/api/User/send_otp", {{"mobile", "9000000003"}, {"type", "register"}});
    // The two OTP calls differ in type: send_otp gives otp_id as a number, forgot_password gives
    // it as a string.
    EXPECT_TRUE(otp["otp_id"].is_number_integer());
    json forgot = post("/api/User/forgot_password", {{"mobile", "9000000002"}});
    EXPECT_TRUE(forgot["otp_id"].is_string());
    HttpResponse result = send(HttpRequest::multipartPost(
        sandbox.url("/api/AnderBahar/get_result"), {{"user_id", id}, {"token", token}, {"game_id", "5001"}}));
    // Only the key order matters here, so the user needs no bet in this game. Note that code comes
    // before wallet, while in the wallet reply it is the last key.
    EXPECT_THAT(keysInTextOrder(result.body),
                ::testing::ElementsAre("win_amount", "bet_amount", "diff_amount", "message", "code", "wallet"));
}

// One sent OTP is tried with a wrong code and then with the right one, so a failed attempt must
// not use it up.
TEST_F(SandboxBackendTest, RegistrationNeedsTheSentOtp) {
    json otp = post("/api/User/send_otp", {{"mobile", "9123456789"}, {"type", "register"}});
    ASSERT_EQ(otp["code"], 200);
    // The reply has the id as a number, but form fields are text.
    const std::string otpId = std::to_string(otp["otp_id"].get<int>());
    // Only the code varies between attempts, so a different answer can come only from the code.
    auto registerWith = [&](const std::string& code) {
        return post("/api/User/register", {{"name", "New"}, {"mobile", "9123456789"}, {"password", "pw"},
                                           {"type", "register"}, {"otp_id", otpId}, {"otp", code},
                                           {"gender", "m"}, {"app", "quillnet"}, {"referral_code", ""}});
    };
    EXPECT_EQ(registerWith("9999")["code"], 400);
    json ok = registerWith("1234");
    ASSERT_EQ(ok["code"], 200);
    EXPECT_FALSE(ok["token"].get<std::string>().empty());
    // The mobile now has an account, so asking for another registration OTP is refused.
    EXPECT_EQ(post("/api/User/send_otp", {{"mobile", "9123456789"}, {"type", "register"}})["code"], 400);
}

// Follows one round from open to settled. The user starts with 100, stakes 40, and must end with
// 138 and a single line in the game log.
TEST_F(SandboxBackendTest, BetsMoveTheWalletAndSettleThroughTheTableCalls) {
    json user = sandbox.seedUser({{"mobile", "9000000004"}, {"wallet", "100.00"}});
    const std::string id = user["id"], token = user["token"];
    // A bet must name the current round, and the control API's state is where the test learns its
    // id.
    const std::string round = sandbox.control("GET", "state")["round"]["id"];
    // This path gets its fields as a JSON body, unlike the multipart calls around it.
    auto bet = [&](const std::string& side, const std::string& amount) {
        json body = {{"user_id", id}, {"token", token}, {"game_id", round}, {"bet", side}, {"amount", amount}};
        HttpResponse r = send(HttpRequest::jsonPost(sandbox.url("/api/AnderBahar/place_bet"), body.dump()));
        return json::parse(r.body);
    };
    json placed = bet("1", "40");
    EXPECT_EQ(placed["code"], 200);
    EXPECT_EQ(placed["wallet"], "60.00");
    // The wallet holds 60 after the first bet, so 61 is just over the limit.
    EXPECT_EQ(bet("0", "61")["code"], 406);  // more than the wallet
    EXPECT_EQ(bet("2", "10")["code"], 406);  // no such side

    // Code 101 means the round has no result yet; the same request gives 102 after the settle
    // below.
    EXPECT_EQ(post("/api/AnderBahar/get_result", {{"user_id", id}, {"token", token}, {"game_id", round}})["code"], 101);
    // Settles the round with side 1 winning, the side that holds the 40, and closes it for further
    // bets.
    sandbox.control("POST", "table", {{"action", "settle"}, {"winning", "1"}, {"cards", {"hk", "bl2"}}});
    EXPECT_EQ(bet("1", "10")["code"], 406);  // betting closed
    json result = post("/api/AnderBahar/get_result", {{"user_id", id}, {"token", token}, {"game_id", round}});
    EXPECT_EQ(result["code"], 102);
    // The win is 1.95 times the stake, 40 * 1.95 = 78, and includes the stake itself: the wallet
    // goes from 60 to 60 + 78 = 138.
    EXPECT_FLOAT_EQ(result["win_amount"].get<float>(), 78.0f);
    EXPECT_EQ(sandbox.user(id)["wallet"], "138.00");

    json history = post("/api/User/wallet_history", {{"user_id", id}, {"token", token}});
    // Of the four bets sent, only the first was accepted, so the refused ones must leave no trace
    // in the history.
    ASSERT_EQ(history["GameLog"].size(), 1u);
    EXPECT_EQ(history["GameLog"][0]["ander_baher_id"], round);
}

// The refusals are arranged so that each has one cause: first no bank details, then too little in
// winnings, then an amount that is not a number.
TEST_F(SandboxBackendTest, WithdrawalsNeedDetailsAndWinnings) {
    json user = sandbox.seedUser({{"mobile", "9000000005"}, {"wallet", "300.00"}, {"winning_wallet", "200.00"}});
    const std::string id = user["id"], token = user["token"];
    const std::string custom = "/api/Redeem/Withdraw_custom";
    // 150 is within the winnings of 200, so only the missing bank details can cause this refusal.
    EXPECT_EQ(post(custom, {{"user_id", id}, {"token", token}, {"amount", "150"}, {"type", "0"}})["code"], 400);
    json bank = post("/api/user/update_bank_details", {{"ifsc_code", "SBIN0000001"}, {"acc_holder_name", "A"},
                                                        {"bank_name", "B"}, {"acc_no", "123456789"},
                                                        {"user_id", id}, {"token", token}, {"passbook_img", ""}});
    EXPECT_EQ(bank["code"], 200);
    // 250 is less than the wallet's 300 but more than the winnings of 200, which shows that
    // winnings set the limit.
    EXPECT_EQ(post(custom, {{"user_id", id}, {"token", token}, {"amount", "250"}, {"type", "0"}})["code"], 400);
    EXPECT_EQ(post(custom, {{"user_id", id}, {"token", token}, {"amount", "abc"}, {"type", "0"}})["code"], 400);
    // The same request as the first one, accepted now that the bank details are stored.
    EXPECT_EQ(post(custom, {{"user_id", id}, {"token", token}, {"amount", "150"}, {"type", "0"}})["code"], 200);
    // 200 - 150 = 50: the amount leaves the winnings when the request is made, while its status is
    // still "0".
    EXPECT_EQ(sandbox.user(id)["winning_wallet"], "50.00");
    json log = post("/api/User/withdrawal_log", {{"user_id", id}, {"token", token}});
    // The three refused requests must not be logged.
    ASSERT_EQ(log["data"].size(), 1u);
    EXPECT_EQ(log["data"][0].size(), 14u);
    EXPECT_EQ(log["data"][0]["status"], "0");
}

// Sends a served avatar back as an upload, then fetches it under its new name and compares the
// bytes. Both fetches go without the Token header, as images need none.
TEST_F(SandboxBackendTest, UploadedProfilePictureIsServedUnderTheImageRoot) {
    json user = sandbox.seedUser({{"mobile", "9000000006"}});
    const std::string id = user["id"], token = user["token"];
    HttpResponse avatar = testsupport::fetch(client, HttpRequest::get(sandbox.url("/data/post/avatar2.png")));
    ASSERT_TRUE(avatar.isSuccess());
    // Base64 of the served avatar, written by hand to keep the test free of a codec.
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string b64;
    const std::string& in = avatar.body;
    // Each turn packs up to three bytes into the low 24 bits of v and writes them as four 6-bit
    // digits. The bytes of "Man" make 0x4D616E, digits 19, 22, 5 and 46, written TWFu. A lone "M"
    // gives TQ==.
    for (std::size_t i = 0; i < in.size(); i += 3) {
        // The casts matter because char may be signed: a byte such as 0x89, which starts every
        // PNG, would turn negative, and in the later positions its sign bits would overwrite the
        // bytes before it.
        unsigned v = static_cast<unsigned char>(in[i]) << 16;
        if (i + 1 < in.size()) v |= static_cast<unsigned char>(in[i + 1]) << 8;
        if (i + 2 < in.size()) v |= static_cast<unsigned char>(in[i + 2]);
        b64 += kAlphabet[(v >> 18) & 63];
        b64 += kAlphabet[(v >> 12) & 63];
        // A position whose byte does not exist is written as = so that the length stays a multiple
        // of four.
        b64 += i + 1 < in.size() ? kAlphabet[(v >> 6) & 63] : '=';
        b64 += i + 2 < in.size() ? kAlphabet[v & 63] : '=';
    }
    json updated = post("/api/user/update_profile", {{"user_id", id}, {"token", token}, {"email", "e@x.test"},
                                                      {"name", "Pic"}, {"profile_pic", b64}});
    ASSERT_EQ(updated["code"], 200);
    const std::string pic = sandbox.user(id)["profile_pic"];
    // The upload must get a name of its own; were the default still set, the fetch below would
    // return some other picture.
    EXPECT_NE(pic, "default.png");
    HttpResponse served = testsupport::fetch(client, HttpRequest::get(sandbox.url("/data/post/" + pic)));
    EXPECT_EQ(served.body, avatar.body);

    json bad = post("/api/user/update_profile", {{"user_id", id}, {"token", token}, {"email", "e@x.test"},
                                                  {"name", "Pic"}, {"profile_pic", "bm90IGEgcGljdHVyZQ=="}});
    EXPECT_EQ(bad["code"], 400);
}

// Shows that a script overrides a path's usual answer, that the log marks such requests, and that
// a reset clears both.
TEST_F(SandboxBackendTest, ControlApiScriptsRecordsAndResets) {
    // With times at -1 the script is not used up, so all three calls below get it. Code 299
    // appears nowhere else in these tests, so it can come only from the script.
    sandbox.script("/api/plan", {{"json", {{"message", "scripted"}, {"code", 299}}}, {"times", -1}});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(post("/api/plan", {{"user_id", "x"}})["code"], 299);
    json recs = sandbox.requests("/api/plan");
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_TRUE(recs[0]["scripted"].get<bool>());
    // The logged fields hold just what the form sent; the Token header is not among them.
    EXPECT_EQ(Sandbox::fields(recs[0]), (std::vector<std::pair<std::string, std::string>>{{"user_id", "x"}}));

    sandbox.reset();
    // Checked before the next post, which would add a record of its own.
    EXPECT_TRUE(sandbox.requests().empty());
    EXPECT_EQ(post("/api/plan", {{"user_id", "x"}})["code"], 401);  // the usual answer again: no such user

    // A wrong control secret is refused.
    HttpResponse refused = testsupport::fetch(
        client, HttpRequest::get(sandbox.url("/__sandbox/requests")).setHeader("X-Sandbox-Secret", "guess"));
    // The control API has its own secret header and refuses with an HTTP status, not with a code
    // in the body.
    EXPECT_EQ(refused.status, 403);
}

// Held answers wait at their gates until released, in the order the test picks; the log shows the
// request held, then answered with its place among the answers.
TEST_F(SandboxBackendTest, HeldAnswersWaitAtTheirGatesUntilReleased) {
    sandbox.hold("first", "/api/a", {{"body", "one"}});
    // The status 201 differs from the usual 200, so the log entry for this answer can be told from
    // the other.
    sandbox.hold("second", "/api/b", {{"body", "two"}, {"status", 201}});
    std::vector<std::string> got;
    for (const char* path : {"/api/a", "/api/b"}) {
        // Sent without waiting, since a helper that waits for the reply would be stuck at a closed
        // gate. The order of got is the order in which the answers are delivered.
        client.send(HttpRequest::formPost(sandbox.url(path)).setHeader("Token", sandbox.token()),
                    [&got](HttpResponse r) { got.push_back(r.body); });
    }
    const json a = sandbox.waitUntilArrived("first", client);
    const json b = sandbox.waitUntilArrived("second", client);
    EXPECT_EQ(a["gate"], "first");
    EXPECT_TRUE(a["held"].get<bool>());
    // The answered field is null while the request is held and holds the HTTP status afterwards,
    // 201 for the second gate.
    EXPECT_TRUE(a["answered"].is_null());
    EXPECT_TRUE(b["held"].get<bool>());
    // Held: nothing comes however long the client pumps.
    for (int i = 0; i < 20; ++i) client.pump(5);
    // Runs any callback still waiting in the queue, so that an empty got really means that no
    // answer has come.
    engine::MainThreadQueue::instance().drain();
    EXPECT_TRUE(got.empty());
    // Both requests are still open, which rules out that got is empty because they failed.
    EXPECT_EQ(client.inFlight(), 2u);

    // Released against the order of sending, so delivery must follow the gates and not the
    // requests.
    sandbox.release("second");
    const json answeredB = sandbox.waitUntilAnswered("second", client);
    EXPECT_FALSE(answeredB["held"].get<bool>());
    EXPECT_EQ(answeredB["answered"], 201);
    // The sandbox can log an answer before the client has delivered it, so the callback is waited
    // for separately.
    ASSERT_TRUE(testsupport::pumpUntil(client, [&] { return got.size() == 1; }));
    EXPECT_EQ(got[0], "two");
    // Opening one gate must leave the other one closed.
    EXPECT_TRUE(sandbox.gate("first")["requests"][0]["held"].get<bool>());

    sandbox.release("first");
    const json answeredA = sandbox.waitUntilAnswered("first", client);
    ASSERT_TRUE(testsupport::pumpUntil(client, [&] { return got.size() == 2; }));
    EXPECT_EQ(got[1], "one");
    // answerSeq grows with each answer, so the first gate, released last, has the higher number.
    EXPECT_GT(answeredA["answerSeq"].get<int>(), answeredB["answerSeq"].get<int>());

    // Released before its request comes, a gate lets it through at once; scripting the name again closes it.
    sandbox.hold("early", "/api/c", {{"body", "three"}});
    sandbox.release("early");
    // The waiting helper can be used here because the gate is already open. It returns the reply
    // itself, so "three" never goes into got.
    EXPECT_EQ(send(HttpRequest::formPost(sandbox.url("/api/c"))).body, "three");
    sandbox.hold("early", "/api/c", {{"body", "four"}});
    EXPECT_FALSE(sandbox.gate("early")["released"].get<bool>());
    // A gate that holds a request cannot be scripted anew; a bad gate name is refused.
    client.send(HttpRequest::formPost(sandbox.url("/api/c")).setHeader("Token", sandbox.token()),
                [&got](HttpResponse r) { got.push_back(r.body); });
    // The request must have reached the gate before the next line, which expects a refusal because
    // the gate is occupied.
    sandbox.waitUntilArrived("early", client);
    EXPECT_THROW(sandbox.hold("early", "/api/c"), std::runtime_error);
    // A gate name must be a string, so the number 5 is refused.
    EXPECT_THROW(sandbox.script("/api/c", {{"hold", 5}}), std::runtime_error);
    // A reset lets held requests go, so no connection hangs.
    sandbox.reset();
    // The third entry is the request still held at "early"; after the reset it gets the answer
    // scripted for it, "four".
    ASSERT_TRUE(testsupport::pumpUntil(client, [&] { return got.size() == 3; }));
    EXPECT_EQ(got[2], "four");
}

// The wallet's ledger: each deposit and withdrawal moves the next wallet fetch, and the statement's
// running balance agrees with it.
TEST_F(SandboxBackendTest, DepositsAndWithdrawalsMoveTheWalletAndTheStatementKeepsItsRunningBalance) {
    // Uses the built-in account because it starts with a history: a wallet of 1000, two purchases
    // and one withdrawal.
    json login = post("/api/User/login", {{"mobile", "9999999999"}, {"password", "sandbox"}});
    const std::string id = login["user_data"][0]["id"], token = login["user_data"][0]["token"];
    // Fetches the wallet anew on each call, so every comparison sees the balance after the latest
    // step.
    auto wallet = [&] { return post("/api/User/wallet", {{"user_id", id}, {"token", token}})["wallet"]; };
    // Takes the balance expected on the newest line. Amounts are signed: after the deposit of 250
    // the line must read 1000 + 250 = 1250, and after the withdrawal of 100 it must read 1250 -
    // 100 = 1150. The oldest line has nothing before it and is not compared.
    auto checkStatement = [&](const std::string& newest) {
        json lines = post("/api/User/getStatement", {{"user_id", id}, {"token", token}})["statement"];
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0]["current_wallet"], newest);
        // Newest first: each balance is the one before it plus its amount.
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            EXPECT_NEAR(std::stod(lines[i]["current_wallet"].get<std::string>()),
                        std::stod(lines[i + 1]["current_wallet"].get<std::string>()) +
                            std::stod(lines[i]["amount"].get<std::string>()),
                        1e-9);
    };
    EXPECT_EQ(wallet(), "1000.00");
    checkStatement("1000.00");
    json past = post("/api/User/purchase_history", {{"user_id", id}, {"token", token}})["purchase_history"];
    EXPECT_EQ(past.size(), 2u);
    EXPECT_EQ(post("/api/User/withdrawal_log", {{"user_id", id}, {"token", token}})["data"].size(), 1u);

    EXPECT_EQ(post("/api/Plan/Place_Order_Upi_Gateway",
                   {{"user_id", id}, {"token", token}, {"plan_id", ""}, {"amount", "250"}})["code"], 200);
    EXPECT_EQ(wallet(), "1250.00");
    json history = post("/api/User/purchase_history", {{"user_id", id}, {"token", token}})["purchase_history"];
    // Without manual review a deposit succeeds at once, so its payment is "1" and the wallet has
    // already moved. The new purchase comes first in the list, with its price written to two
    // decimals.
    EXPECT_EQ(history[0]["payment"], "1");
    EXPECT_EQ(history[0]["price"], "250.00");
    checkStatement("1250.00");
    EXPECT_EQ(post("/api/Redeem/Withdraw_custom", {{"user_id", id}, {"token", token}, {"amount", "100"}, {"type", "1"}})
                  ["code"], 200);
    EXPECT_EQ(wallet(), "1150.00");
    checkStatement("1150.00");
}

// A plain TEST, because the sandbox has to be built with a data file of its own. The folder is
// declared first so that it outlives the sandbox using the file.
TEST(SandboxLedger, ASeedWithManualReviewKeepsDepositsPendingUntilTheyAreDecided) {
    testsupport::TempFolder folder;
    const auto seed = folder.path() / "seed.json";
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the sandbox starts.
    std::ofstream(seed) << R"({"depositReview": "manual"})";
    Sandbox sandbox({.dataFile = seed.string()});
    HttpClient client{{.caFile = Sandbox::testCaFile()}};
    json user = sandbox.seedUser({{"mobile", "9000000009"}, {"wallet", "10.00"}});
    HttpRequest order = HttpRequest::multipartPost(
        sandbox.url("/api/Plan/Place_Order_Upi_Gateway"),
        {{"user_id", user["id"].get<std::string>()}, {"token", user["token"].get<std::string>()}, {"amount", "5"}});
    // The fixture's send() is not available here, so the header is set by hand.
    order.setHeader("Token", sandbox.token());
    ASSERT_EQ(json::parse(testsupport::fetch(client, std::move(order)).body)["code"], 200);
    json u = sandbox.user(user["id"].get<std::string>());
    // The order is accepted, but until it is decided the wallet stays at 10 and the purchase keeps
    // payment "0".
    EXPECT_EQ(u["wallet"], "10.00");
    ASSERT_EQ(u["purchases"].size(), 1u);
    EXPECT_EQ(u["purchases"][0]["payment"], "0");
    sandbox.control("POST", "purchases/decide", {{"id", u["purchases"][0]["id"]}});
    // Deciding the purchase by its id alone approves it, and only then is the amount added: 10 + 5
    // = 15.
    EXPECT_EQ(sandbox.user(user["id"].get<std::string>())["wallet"], "15.00");
}

}  // namespace
