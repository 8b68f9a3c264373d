// The backend client against the local sandbox: headers, bodies, field order, the log lines of
// each outcome and the wallet fetches.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/virtual_clock.h"
#include "engine/net/http/http_request.h"
#include "foundation/api_manager.h"
#include "foundation/log_redaction.h"
#include "foundation/records/messageprint.h"
#include "foundation/records/profile_records.h"
#include "tests/foundation/app_fixture.h"
#include "tests/support/secrets.h"

namespace {

using namespace Quillnet;
using nlohmann::json;
using testsupport::Sandbox;

// Spawns one client and seeds one user for each test, then searches the log for secrets when the
// test ends. The sandbox, log, clock and store used throughout come from the base fixture.
class ApiManagerTest : public testsupport::SandboxTest {
protected:
    APIManager* api = nullptr;
    // Random for each test, so finding it in the log can only mean that the password itself was
    // written there, not that some fixed text happened to match.
    std::string password = testsupport::randomHex(16);
    json user;

    void SetUp() override {
        api = testsupport::spawn<APIManager>("APIManager");
        user = sandbox.seedUser({{"mobile", "9000000001"}, {"password", password}, {"name", "Test Player"},
                                 {"wallet", "300.00"}});
        // Cleared last, so lines logged while spawning and seeding are gone and tests can compare
        // the complete log with an exact list.
        log.clear();
    }

    // googletest runs this after every test body, even one that stopped at a failed ASSERT. Each
    // test is therefore also a check that the API token, the user's token and the password stay
    // out of the log, whatever else it is about.
    void TearDown() override {
        testsupport::expectNoSecret(log, sandbox.token());
        testsupport::expectNoSecret(log, user["token"].get<std::string>());
        testsupport::expectNoSecret(log, password);
    }

    std::string userId() const { return user["id"].get<std::string>(); }
    std::string userToken() const { return user["token"].get<std::string>(); }

    // Runs a request task and reports whether it failed with RequestFailed.
    template <class T>
    bool fails(engine::Task<T> task) {
        // The task is handed over by move and its result is dropped. An exception of another type
        // is not caught here, so it fails the test instead of passing for a failed request.
        try {
            clock.run(std::move(task));
        } catch (const RequestFailed&) {
            return true;
        }
        return false;
    }
};

TEST_F(ApiManagerTest, PostSendsTheFormWithTheTokenHeaderAndParsesTheReply) {
    FormData form{{"mobile", "9000000001"}, {"password", password}};
    // Goes through the static Instance and not the fixture's pointer, to show that the spawned
    // client has registered itself.
    newLogInOutputs reply = clock.run(APIManager::Instance->Post<newLogInOutputs>(Configuration::LogIn, form));
    EXPECT_EQ(reply.code, 200);
    // Both conditions must hold before front() is used, so they are ASSERTs that stop the test.
    ASSERT_TRUE(reply.user_data);
    ASSERT_FALSE(reply.user_data->empty());
    EXPECT_EQ(reply.user_data->front().id, userId());

    // Looks at what the server received, so the checks cover the request as sent and not the
    // client's own idea of it.
    const json request = sandbox.lastRequest("/api/User/login");
    EXPECT_EQ(request["kind"], "multipart");
    EXPECT_EQ(Sandbox::header(request, "Token"), sandbox.token());
    EXPECT_THAT(Sandbox::fields(request),
                ::testing::ElementsAre(std::pair<std::string, std::string>{"mobile", "9000000001"},
                                       std::pair<std::string, std::string>{"password", password}));
    // The exact list says that a successful call logs two lines, the URL and the name of the
    // reply's record type, and nothing from the form or the reply.
    EXPECT_THAT(log.texts(), ::testing::ElementsAre("RES_Check url " + sandbox.url("/api/User/login"),
                                                    "RES_Check Res_CheckResponse: newLogInOutputs"));
    // The token in this reply is checked here because TearDown knows only the one returned by
    // seeding.
    testsupport::expectNoSecret(log, reply.user_data->front().token);
}

TEST_F(ApiManagerTest, FieldsGoOnTheWireInTheOrderTheyWereAdded) {
    FormData form;
    // The names are deliberately out of alphabetical order, so a container that sorts its keys
    // would send alpha first and fail.
    form.set("zeta", "1");
    form.set("alpha", "2");
    form.set("mid", "3");
    // The expected order is zeta=4, alpha=2, mid=3: the new value takes the old place, with no
    // second zeta and no move to the end.
    form.set("zeta", "4");  // a name set again keeps its place
    clock.run(api->Post<messageprint>(sandbox.url("/api/User/getTickets"), form));
    EXPECT_THAT(Sandbox::fields(sandbox.lastRequest("/api/User/getTickets")),
                ::testing::ElementsAre(std::pair<std::string, std::string>{"zeta", "4"},
                                       std::pair<std::string, std::string>{"alpha", "2"},
                                       std::pair<std::string, std::string>{"mid", "3"}));
}

TEST_F(ApiManagerTest, AnEmptyFormSendsNoFieldsAndPostRawSendsAnEmptyObject) {
    // A form without fields must still go out as multipart and not fall back to another kind of
    // body.
    clock.run(api->Post<messageprint>(sandbox.url("/api/User/getTickets"), {}));
    const json multipart = sandbox.lastRequest("/api/User/getTickets");
    EXPECT_EQ(multipart["kind"], "multipart");
    EXPECT_TRUE(Sandbox::fields(multipart).empty());

    clock.run(api->PostRaw<messageprint>(sandbox.url("/api/AnderBahar/place_bet"), {}));
    const json raw = sandbox.lastRequest("/api/AnderBahar/place_bet");
    // An empty form has to become an empty object. A default-constructed nlohmann value would be
    // written as null, so the empty case needs its own check.
    EXPECT_EQ(raw["body"], "{}");
}

TEST_F(ApiManagerTest, PostRawSendsOneJsonObjectOfStrings) {
    // The quotes inside the note check that values are escaped when the body is written.
    FormData form{{"user_id", userId()}, {"amount", "10"}, {"note", "a \"quoted\" text"}};
    messageprint reply = clock.run(api->PostRaw<messageprint>(sandbox.url("/api/AnderBahar/place_bet"), form));
    (void)reply;
    const json request = sandbox.lastRequest("/api/AnderBahar/place_bet");
    EXPECT_EQ(request["kind"], "json");
    EXPECT_EQ(Sandbox::header(request, "Content-Type"), "application/json");
    EXPECT_EQ(Sandbox::header(request, "Token"), sandbox.token());
    // The body is compared as text, not as parsed JSON. That also fixes the field order, the lack
    // of spaces and the amount being sent as the string "10" and not as a number.
    EXPECT_EQ(request["body"], R"({"user_id":")" + userId() + R"(","amount":"10","note":"a \"quoted\" text"})");
}

TEST_F(ApiManagerTest, ASuccessfulReplyParsesIntoTheRecordAndItsTextIsNotLogged) {
    sandbox.script("/api/User/createTicket", {{"json", {{"message", "Ticket raised"}, {"code", 200}}}});
    messageprint reply = clock.run(api->Post<messageprint>(Configuration::createticket, {{"user_id", userId()}}));
    EXPECT_EQ(reply.message, "Ticket raised");
    EXPECT_EQ(reply.code, 200);
    // The text of a good reply must stay out of the log; the line checked next carries just the
    // record's type name.
    EXPECT_FALSE(log.contains("Ticket raised"));
    EXPECT_TRUE(log.contains("RES_Check Res_CheckResponse: messageprint"));
}

TEST_F(ApiManagerTest, AServerErrorLogsBothLinesAndTheCallFails) {
    sandbox.script("/api/User/wallet", {{"status", 500}, {"statusText", "Internal Server Error"},
                                        {"body", "backend exploded"}});
    EXPECT_TRUE(fails(api->Post<Wallet>(Configuration::wallet, {{"id", userId()}, {"token", userToken()}})));
    // A server error leaves three lines in this order: the URL, the status with its text, then the
    // body. The reply is not announced as a record, because it is not read as one.
    EXPECT_THAT(log.texts(), ::testing::ElementsAre("RES_Check url " + Configuration::wallet,
                                                    "RES_Check Server sent an error: 500-Internal Server Error",
                                                    "RES_Check Server sent an error: backend exploded"));
    EXPECT_FALSE(log.contains("Res_CheckResponse"));
    // A failed request shows the player no toast, so telling them is left to the caller.
    EXPECT_TRUE(engine::device::ToastView::instance().history().empty());
}

TEST_F(ApiManagerTest, AnErrorReplysSecretsAreMaskedInTheLog) {
    // The user's token is in the store and also in the form sent below. The echo field repeats it
    // inside a value whose name says nothing about secrets, so there it can be found only by its
    // text.
    store.store().setString("token", userToken());
    const std::string key = testsupport::randomHex(32);
    // Covers secrets at different depths: in a row of an array, in a nested object and in the
    // middle of a sentence. The min_redeem value beside the key must stay readable, so masking a
    // whole object would fail.
    sandbox.script("/api/User/profile",
                   {{"status", 503},
                    {"json",
                     {{"message", "Down for maintenance"},
                      {"user_data", json::array({{{"id", userId()}, {"token", "row-token-0123456789"},
                                                  {"password", password}}})},
                      {"setting", {{"razor_secret_key", key}, {"min_redeem", "100"}}},
                      {"echo", "your session " + userToken() + " expired"},
                      {"code", 503}}}});
    EXPECT_TRUE(fails(api->Post<newLogInOutputs>(Configuration::profile, {{"id", userId()}, {"token", userToken()}})));
    EXPECT_TRUE(log.contains("RES_Check Server sent an error: 503-"));
    EXPECT_TRUE(log.contains("Down for maintenance"));
    EXPECT_TRUE(log.contains("\"min_redeem\":\"100\""));
    // The row's token was neither stored nor sent, so its field name is the only thing that gives
    // it away.
    EXPECT_TRUE(log.contains("\"token\":\"***\""));
    EXPECT_TRUE(log.contains("your session *** expired"));
    testsupport::expectNoSecret(log, "row-token-0123456789");
    testsupport::expectNoSecret(log, key);
}

TEST_F(ApiManagerTest, AReplyEchoingTheFormNeverShowsTheSecretsSent) {
    // Passwords with characters that change when form-encoded or JSON-escaped.
    const std::string typed = "p@ss word/" + testsupport::randomHex(6);
    // The quote changes when JSON-escaped, and the ampersand changes when form-encoded, where left
    // as it is it would look like the start of a new field.
    const std::string fresh = "n\"ew&" + testsupport::randomHex(6);
    struct Case {
        std::string path, field, secret;
    };
    // The last row uses the field name new_password, so masking cannot depend on the exact name
    // password.
    const Case cases[] = {
        {"/api/User/login", "password", typed},
        {"/api/User/register", "password", fresh},
        {"/api/User/update_password", "new_password", fresh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const FormData form{{"mobile", "9000000001"}, {c.field, c.secret}};
        // The leading slash is cut off because the base URL is expected to bring its own.
        const std::string url = Configuration::BaseUrl + c.path.substr(1);
        // The plain-text reply repeats the secret twice, form-encoded and raw, since a server may
        // echo either spelling.
        const std::string echoed = "bad form: mobile=9000000001&" + c.field + "=" +
                                   engine::urlEncodeFormComponent(c.secret) + " raw=" + c.secret;
        sandbox.script(c.path, {{"status", 500}, {"body", echoed}});
        EXPECT_TRUE(fails(api->Post<messageprint>(url, form)));
        // The second reply puts the same secret inside a JSON value, where the quote in it is
        // escaped. This is a third spelling that has to be recognised.
        sandbox.script(c.path, {{"status", 500}, {"json", {{"message", "echo"}, {"echo", "<" + c.secret + ">"}}}});
        EXPECT_TRUE(fails(api->Post<messageprint>(url, form)));
        testsupport::expectNoSecret(log, c.secret);
        // The encoded spelling is searched for separately, because a search for the raw text would
        // not find it.
        testsupport::expectNoSecret(log, engine::urlEncodeFormComponent(c.secret));
    }
    // The log is not cleared between rows, so these lines can be checked after the loop. The text
    // around each mask survives, down to the angle brackets, which shows that only the secret
    // itself was replaced.
    EXPECT_TRUE(log.contains("bad form: mobile=9000000001&password=*** raw=***"));
    EXPECT_TRUE(log.contains(R"("echo":"<***>")"));
}

TEST_F(ApiManagerTest, ALongErrorReplyIsLoggedUpToABoundWithItsLength) {
    const std::string body(3 * 1024 * 1024, 'x');
    sandbox.script("/api/User/wallet", {{"status", 500}, {"body", body}});
    EXPECT_TRUE(fails(api->Post<Wallet>(Configuration::wallet, {{"id", userId()}})));
    const auto texts = log.texts();
    ASSERT_FALSE(texts.empty());
    // The body is the last line of an error, so back() is the shortened one. The extra 100
    // characters leave room for the prefix and the length note.
    EXPECT_LE(texts.back().size(), kLogTextLimit + 100);
    // The note gives the full length of the body, 3 * 1024 * 1024 = 3145728, not the length that
    // was kept.
    EXPECT_TRUE(log.contains("... (3145728 bytes)"));

    // A large JSON reply is not parsed for the log: secret-named values could not be masked.
    std::string hostile = R"({"code":500,"token":")" + userToken() + R"(","user_data":[1)";
    while (hostile.size() < 1024 * 1024) hostile += ",1";
    // Closing the array and the object makes the padded text valid JSON of a little over 1 MiB, so
    // it is held back for its size and not for a syntax error.
    hostile += "]}";
    sandbox.script("/api/User/wallet", {{"status", 500}, {"body", hostile}});
    EXPECT_TRUE(fails(api->Post<Wallet>(Configuration::wallet, {{"id", userId()}})));
    // Only the length is shown. Had the start of the text been logged as for the plain body above,
    // the user's token near its beginning would be in the log, and TearDown would find it.
    EXPECT_TRUE(log.contains("(a JSON text of " + std::to_string(hostile.size()) + " bytes, not shown)"));
}

TEST_F(ApiManagerTest, AWrongTokenHeaderIsAServerErrorForPostWithCustomToken) {
    EXPECT_TRUE(fails(api->PostWithCustomToken<messageprint>(Configuration::wallet, {{"id", userId()}},
                                                             "not-the-api-token")));
    // The given token takes the place of the usual one in the header, and it goes out unchanged.
    // No reply is scripted here, so the 401 is the sandbox's own answer.
    EXPECT_EQ(Sandbox::header(sandbox.lastRequest("/api/User/wallet"), "Token"), "not-the-api-token");
    EXPECT_TRUE(log.contains("RES_Check Server sent an error: 401-Unauthorized"));
    EXPECT_TRUE(log.contains("Invalid API token"));
}

TEST_F(ApiManagerTest, AReplyTheReaderCannotReadFailsWithALogLine) {
    sandbox.script("/api/User/wallet", {{"malformed", true}});
    EXPECT_TRUE(fails(api->Post<Wallet>(Configuration::wallet, {{"id", userId()}, {"token", userToken()}})));
    // The reply did arrive, so the usual response line comes before the read error. The caller
    // still sees the same RequestFailed as for a server error.
    EXPECT_TRUE(log.contains("RES_Check Res_CheckResponse: Wallet"));
    EXPECT_TRUE(log.contains("RES_Error Reply could not be read as Wallet"));
}

TEST_F(ApiManagerTest, ADroppedConnectionLogsTheTransportError) {
    sandbox.script("/api/User/wallet", {{"drop", true}});
    EXPECT_TRUE(fails(api->Post<Wallet>(Configuration::wallet, {{"id", userId()}, {"token", userToken()}})));
    // A lost connection has no status to report, so it gets its own message, logged exactly once,
    // and none of the server error lines.
    EXPECT_EQ(log.count("Request finished with error! Error: "), 1u);
    EXPECT_FALSE(log.contains("Server sent an error"));
}

TEST_F(ApiManagerTest, NoServerAtTheAddressIsATransportError) {
    // Port 1 on the local machine normally has no listener, so the connection itself is refused.
    const std::string closed = "https://127.0.0.1:1/api/User/wallet";
    EXPECT_TRUE(fails(api->Post<Wallet>(closed, {{"id", userId()}})));
    EXPECT_EQ(log.count("Request finished with error! Error: "), 1u);
}

TEST_F(ApiManagerTest, AnUntrustedCertificateIsATransportError) {
    Sandbox rogue({.cert = "rogue"});
    EXPECT_TRUE(fails(api->Post<Wallet>(rogue.url("/api/User/wallet"), {{"id", userId()}})));
    EXPECT_EQ(log.count("Request finished with error! Error: "), 1u);
    // The rogue server has recorded no request, so the client gave up on the certificate before
    // the form was sent.
    EXPECT_TRUE(rogue.requests("/api/User/wallet").empty());
}

TEST_F(ApiManagerTest, ASecondClientDestroysItselfAndRequestsGoThroughTheFirst) {
    // Held by a handle because this object destroys itself; a raw pointer would dangle after the
    // step, while the handle can be asked whether its target exists.
    engine::Handle<APIManager> second = testsupport::spawn<APIManager>("APIManager");
    clock.step();
    EXPECT_EQ(APIManager::Instance.get(), api);
    EXPECT_FALSE(second.exists());

    engine::SceneManager::addToBuild("Other", [](engine::Scene&) {});
    engine::SceneManager::loadScene("Other");
    clock.step();
    // An ASSERT, because the request below goes through the api pointer, which would be dangling
    // if the scene change had destroyed the client.
    ASSERT_EQ(APIManager::Instance.get(), api);  // kept alive across the scene change
    Wallet reply = clock.run(api->Post<Wallet>(Configuration::wallet, {{"id", userId()}, {"token", userToken()}}));
    EXPECT_EQ(reply.code, 200);
}

TEST_F(ApiManagerTest, GetWalletStoresTheWalletOnCode200) {
    store.store().setString("id", userId());
    store.store().setString("token", userToken());
    // Differs from the seeded 300.00, so the check below can tell a fetched wallet from one left
    // untouched.
    store.store().setString("wallet", "1.00");
    clock.run(api->GetWallet());
    EXPECT_EQ(Configuration::GetWallet(), "300.00");
    // The new wallet must be saved as part of the call and not left waiting for a later save.
    EXPECT_FALSE(store.store().hasUnsavedChanges());
    // The line says profile although the request goes to the wallet path; the text is matched as
    // it is logged.
    EXPECT_TRUE(log.contains("RES_Check + API-Call + profile"));
    EXPECT_THAT(Sandbox::fields(sandbox.lastRequest("/api/User/wallet")),
                ::testing::ElementsAre(std::pair<std::string, std::string>{"id", userId()},
                                       std::pair<std::string, std::string>{"token", userToken()}));
}

TEST_F(ApiManagerTest, GetWalletLeavesTheWalletOnAnotherCode) {
    store.store().setString("id", userId());
    // This token does not belong to the seeded user. The call still ends without RequestFailed, so
    // the refusal comes as a code inside a readable reply, and the stored wallet stays at 1.00.
    store.store().setString("token", "stale-token");
    store.store().setString("wallet", "1.00");
    clock.run(api->GetWallet());
    EXPECT_EQ(Configuration::GetWallet(), "1.00");
}

TEST_F(ApiManagerTest, GetProfileWalletPostsUserIdAndLogsMessageAndCode) {
    store.store().setString("id", userId());
    store.store().setString("token", userToken());
    clock.run(Configuration::GetProfileWallet());
    EXPECT_EQ(Configuration::GetWallet(), "300.00");
    // This call names the field user_id, while GetWallet posts the same value to the same path as
    // id.
    EXPECT_EQ(Sandbox::fields(sandbox.lastRequest("/api/User/wallet")).front().first, "user_id");
    EXPECT_TRUE(log.contains("RES+Code200"));
    EXPECT_FALSE(log.contains("Error_new:"));

    // Only the code inside the reply is 500; no HTTP status is scripted. The reply is therefore
    // read as usual, and the failure shows in the log lines instead of as an exception.
    sandbox.script("/api/User/wallet", {{"json", {{"message", "Try later"}, {"code", 500}}}});
    clock.run(Configuration::GetProfileWallet());
    EXPECT_TRUE(log.contains("Error_new:Try later"));
    EXPECT_TRUE(log.contains("RES+MessageTry later"));
    EXPECT_TRUE(log.contains("RES+Code500"));
    // The wallet from the first, successful call must survive the failed one.
    EXPECT_EQ(Configuration::GetWallet(), "300.00");
}

}  // namespace
