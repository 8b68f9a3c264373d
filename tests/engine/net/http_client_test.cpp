/*
 * Sends real HTTPS requests to a local sandbox server and checks both ends: what the server
 * recorded and what the client handed back. A completion does not run inside send. Pumping the
 * client moves the transfer along, the finished response is queued on the MainThreadQueue, and the
 * callback runs when that queue is drained. An HTTP answer of whatever status counts as answered,
 * while a failed connection, a refused certificate, a dropped transfer or an exceeded bound is
 * reported through the error field instead.
 */
#include "engine/net/http/http_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "tests/support/http_pump.h"
#include "tests/support/sandbox.h"
#include "tests/support/secrets.h"

namespace {

using engine::HttpClient;
using engine::HttpError;
using engine::HttpField;
using engine::HttpRequest;
using engine::HttpResponse;
using testsupport::fetch;
using testsupport::Sandbox;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;
using FieldList = std::vector<std::pair<std::string, std::string>>;

// The test framework builds a new fixture for each test, so scripted answers and recorded requests
// do not carry over from one to the next.
class HttpClientTest : public ::testing::Test {
protected:
    // Declared before the client and therefore destroyed after it, so the server outlives the
    // connections made to it.
    Sandbox sandbox;
    HttpClient client{{.caFile = Sandbox::testCaFile()}};

    // Takes the request by value so that a temporary can be passed straight in, and returns it
    // with the token the sandbox expects.
    HttpRequest withToken(HttpRequest r) {
        r.setHeader("Token", sandbox.token());
        return r;
    }
};

TEST_F(HttpClientTest, MultipartFieldsGoOnTheWireInInsertionOrder) {
    // Names out of alphabetical order, a repeated-looking prefix, an empty value, UTF-8 and a line break.
    const FieldList sent = {{"zeta", "1"}, {"alpha", "two words"}, {"mid", ""}, {"alphabet", "caf\xc3\xa9"},
                            {"note", "line1\r\nline2"}, {"amount", "12.50"}};
    HttpRequest r = withToken(HttpRequest::multipartPost(sandbox.url("/api/user/setting")));
    for (const auto& [n, v] : sent) r.addField(n, v);
    HttpResponse res = fetch(client, r);
    ASSERT_TRUE(res.answered()) << res.errorText;

    auto rec = sandbox.lastRequest("/api/user/setting");
    EXPECT_EQ(rec["kind"], "multipart");
    EXPECT_THAT(Sandbox::header(rec, "content-type"), HasSubstr("multipart/form-data; boundary="));
    // The sandbox's parsed fields must equal the list in order as well as in content, so sorting
    // the names or dropping the empty value would fail here.
    EXPECT_EQ(Sandbox::fields(rec), sent);
    // The raw body holds the parts in the same order.
    const std::string body = rec["body"];
    // Zero works as the start because a boundary line comes before the first name, so even the
    // first match lies beyond it.
    std::size_t last = 0;
    for (const auto& [n, v] : sent) {
        // The closing quote is part of the search text; without it, \"alpha\" could also match
        // inside \"alphabet\".
        std::size_t at = body.find("name=\"" + n + "\"");
        ASSERT_NE(at, std::string::npos) << n;
        EXPECT_GT(at, last) << n;
        last = at;
    }
}

TEST_F(HttpClientTest, LargeTextFieldsArriveWhole) {
    // Photo uploads travel as base64 texts of several megabytes inside form fields.
    std::string photo;
    photo.reserve(3u * 1024 * 1024);
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Stepping by 7919, an odd number, through 64 characters visits all of them before repeating.
    // The text is the same on each run and contains + and /, which the URL-encoded form has to
    // escape.
    for (std::size_t i = 0; i < 3u * 1024 * 1024; ++i) photo += kAlphabet[(i * 7919u) % 64u];
    // The same upload goes through both encoders. Calling through a function pointer gives no
    // default arguments, so the empty field list is passed explicitly.
    for (auto make : {&HttpRequest::multipartPost, &HttpRequest::formPost}) {
        HttpRequest r = withToken(make(sandbox.url("/api/user/update_kyc"), {}));
        r.addField("aadhar_img", photo).addField("after", "tail");
        HttpResponse res = fetch(client, r);
        ASSERT_TRUE(res.answered()) << res.errorText;
        auto got = Sandbox::fields(sandbox.lastRequest("/api/user/update_kyc"));
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0].second.size(), photo.size());
        // Compared as a plain bool so that a failure does not print megabytes of text; the size
        // check above gives a first hint of what was lost.
        EXPECT_TRUE(got[0].second == photo);
        // The field after the large one shows that the body was not cut off behind it.
        EXPECT_EQ(got[1], (std::pair<std::string, std::string>{"after", "tail"}));
    }
}

TEST_F(HttpClientTest, EmptyMultipartFormStillPostsAForm) {
    HttpResponse res = fetch(client, withToken(HttpRequest::multipartPost(sandbox.url("/api/plan"))));
    ASSERT_TRUE(res.answered()) << res.errorText;
    auto rec = sandbox.lastRequest("/api/plan");
    EXPECT_EQ(rec["method"], "POST");
    EXPECT_EQ(rec["kind"], "multipart");
    EXPECT_TRUE(rec["fields"].empty());
    // The sandbox found nothing wrong when parsing the body, so a form without parts must still be
    // well formed.
    EXPECT_TRUE(rec["bodyError"].is_null()) << rec["bodyError"];
}

TEST_F(HttpClientTest, JsonBodyIsSentAsGivenWithItsContentType) {
    const std::string json = R"({"user_id":"1001","token":"t","game_id":"5001","bet":"1","amount":"50","name":"Zo\u00eb ₹"})";
    HttpResponse res = fetch(client, withToken(HttpRequest::jsonPost(sandbox.url("/api/AnderBahar/place_bet"), json)));
    ASSERT_TRUE(res.answered()) << res.errorText;

    auto rec = sandbox.lastRequest("/api/AnderBahar/place_bet");
    EXPECT_EQ(Sandbox::header(rec, "content-type"), "application/json");
    EXPECT_EQ(rec["body"], json);
    // Counts bytes and not characters: the rupee sign alone takes three.
    EXPECT_EQ(rec["bodyBytes"], json.size());
    EXPECT_EQ(rec["kind"], "json");
    // Index 5 is the sixth member, name. Once parsed, the escape has become the bytes C3 AB.
    EXPECT_THAT(Sandbox::fields(rec)[5], Pair("name", "Zo\xc3\xab \xe2\x82\xb9"));
}

TEST_F(HttpClientTest, UrlEncodedFormKeepsOrderAndEscapesEveryReservedByte) {
    // The rupee sign and the 5 are separate literals because a hex escape takes in as many hex
    // digits as follow: written together, the 5 would be read as part of the last byte.
    const FieldList sent = {{"user_id", "1001"}, {"token", "a&b=c"}, {"text", "x + y % z\n"},
                            {"utf8", "\xe2\x82\xb9" "5"}, {"empty", ""}};
    HttpRequest r = withToken(HttpRequest::formPost(sandbox.url("/api/User/wallet")));
    for (const auto& [n, v] : sent) r.addField(n, v);
    HttpResponse res = fetch(client, r);
    ASSERT_TRUE(res.answered()) << res.errorText;

    auto rec = sandbox.lastRequest("/api/User/wallet");
    EXPECT_EQ(Sandbox::header(rec, "content-type"), "application/x-www-form-urlencoded");
    // Spaces become + and a real plus becomes %2B, so the two can be told apart. Bytes outside
    // ASCII are escaped one at a time, and an empty value keeps its equals sign.
    EXPECT_EQ(rec["body"], "user_id=1001&token=a%26b%3Dc&text=x+%2B+y+%25+z%0A&utf8=%E2%82%B95&empty=");
    EXPECT_EQ(Sandbox::fields(rec), sent);
}

// Works on bytes without a server. Letters, digits and - . _ ~ pass through, a space becomes +,
// and other bytes become % with two uppercase hex digits.
TEST(HttpFormEncoding, EncodesFromUtf8BytesInFormStyle) {
    struct Case {
        std::string in, out;
    };
    // The last case gives its length explicitly, because a plain C string would end at the zero
    // byte and test nothing.
    const std::vector<Case> cases = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a+b"},
        {"+", "%2B"},
        {"&=?#/:;", "%26%3D%3F%23%2F%3A%3B"},
        {"\r\n", "%0D%0A"},
        {"\xc3\xa9", "%C3%A9"},
        {std::string("\0x", 2), "%00x"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::urlEncodeFormComponent(c.in), c.out) << c.in;
    // Names are encoded like values, and pairs are joined with & in the order given.
    EXPECT_EQ(engine::urlEncodeForm({{"a", "1"}, {"b c", "2&3"}}), "a=1&b+c=2%263");
    EXPECT_EQ(engine::urlEncodeForm({}), "");
}

TEST_F(HttpClientTest, TokenHeaderIsSentUnchangedAndItsAbsenceIsRefused) {
    HttpResponse ok = fetch(client, withToken(HttpRequest::formPost(sandbox.url("/api/plan"))));
    ASSERT_TRUE(ok.answered()) << ok.errorText;
    EXPECT_EQ(Sandbox::header(sandbox.lastRequest("/api/plan"), "token"), sandbox.token());
    EXPECT_NE(ok.status, 401);

    // The same request without the token. The refusal is still a complete answer, with its status,
    // phrase and body available to the caller.
    HttpResponse refused = fetch(client, HttpRequest::formPost(sandbox.url("/api/plan")));
    ASSERT_TRUE(refused.answered());
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(refused.statusText, "Unauthorized");
    EXPECT_FALSE(refused.isSuccess());
    EXPECT_EQ(nlohmann::json::parse(refused.body)["code"], 401);
    // The recorded header reads as empty, so the client did not add a token of its own.
    EXPECT_EQ(Sandbox::header(sandbox.lastRequest("/api/plan"), "token"), "");
}

TEST_F(HttpClientTest, ServerErrorDeliversStatusTextAndBody) {
    sandbox.script("/api/User/profile", {{"status", 500}, {"body", "database is down"}});
    HttpResponse res = fetch(client, withToken(HttpRequest::multipartPost(sandbox.url("/api/User/profile"))));
    EXPECT_TRUE(res.answered());
    EXPECT_FALSE(res.isSuccess());
    EXPECT_EQ(res.status, 500);
    EXPECT_EQ(res.statusText, "Internal Server Error");
    EXPECT_EQ(res.body, "database is down");
    // The error text is reserved for transport failures. A 500 is an answer, so the text stays
    // empty and the caller looks at the status.
    EXPECT_EQ(res.errorText, "");
}

TEST_F(HttpClientTest, TheServersOwnReasonPhraseIsKept) {
    sandbox.script("/api/plan", {{"status", 503}, {"statusText", "Down For Maintenance"}, {"body", "{}"}});
    HttpResponse res = fetch(client, withToken(HttpRequest::multipartPost(sandbox.url("/api/plan"))));
    EXPECT_EQ(res.status, 503);
    // The usual phrase for 503 is Service Unavailable; the built-in table must not replace what
    // the server sent.
    EXPECT_EQ(res.statusText, "Down For Maintenance");
}

TEST(HttpStatusText, StandardPhrasesAndUnknownCodes) {
    EXPECT_EQ(engine::httpStatusText(200), "OK");
    EXPECT_EQ(engine::httpStatusText(304), "Not Modified");
    EXPECT_EQ(engine::httpStatusText(404), "Not Found");
    EXPECT_EQ(engine::httpStatusText(500), "Internal Server Error");
    // A code the table does not know gives an empty text and not an invented one. That includes 0,
    // the status of a request that got no answer.
    EXPECT_EQ(engine::httpStatusText(599), "");
    EXPECT_EQ(engine::httpStatusText(0), "");
}

// HTTP/2 has no reason phrase on the wire, so the text can only come from the client's own table.
TEST(HttpClientHttp2, StatusTextComesFromTheCodeTableWhenTheServerSendsNone) {
    Sandbox sandbox({.http2 = true});
    HttpClient client({.caFile = Sandbox::testCaFile()});
    HttpResponse res = fetch(client, HttpRequest::get(sandbox.url("/uploads/banner/no-such.png")));
    ASSERT_TRUE(res.answered()) << res.errorText;
    // Confirms that HTTP/2 was really used; over HTTP/1.1 the phrase could have come from the
    // server and the check below would prove nothing.
    EXPECT_EQ(sandbox.lastRequest("/uploads/banner/no-such.png")["httpVersion"], "2.0");
    EXPECT_EQ(res.status, 404);
    EXPECT_EQ(res.statusText, "Not Found");

    sandbox.script("/api/plan", {{"status", 500}, {"body", "x"}});
    HttpResponse err = fetch(client, HttpRequest::multipartPost(sandbox.url("/api/plan")));
    EXPECT_EQ(err.statusText, "Internal Server Error");
}

TEST(HttpClientNoServer, ConnectionRefusedIsATransportErrorWithText) {
    HttpClient client({.caFile = Sandbox::testCaFile()});
    const std::string url = "https://127.0.0.1:" + std::to_string(testsupport::closedLoopbackPort()) + "/api/User/login";
    int calls = 0;
    std::optional<HttpResponse> got;
    // Counts the calls as well as keeping the response, so a completion delivered twice does not
    // go unnoticed.
    client.send(HttpRequest::multipartPost(url, {{"mobile", "1"}}), [&](HttpResponse r) {
        ++calls;
        got = std::move(r);
    });
    ASSERT_TRUE(testsupport::pumpUntil(client, [&] { return got.has_value(); }));
    EXPECT_EQ(got->error, HttpError::Connect);
    EXPECT_FALSE(got->answered());
    EXPECT_EQ(got->status, 0);
    // Leaves out the first letter so that both Connect and connect match.
    EXPECT_THAT(got->errorText, HasSubstr("onnect"));
    // Exactly one completion, and no request left behind.
    engine::MainThreadQueue::instance().drain();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(client.inFlight(), 0u);
}

TEST_F(HttpClientTest, BodiesThatAreNotJsonAreDeliveredAsTheyCame) {
    // Two answers for the same path, used up one per request in this order.
    sandbox.scriptAnswers("/api/User/wallet",
                          {{{"body", "<html>Gateway says hello</html>"}, {"contentType", "text/html"}},
                           {{"malformed", true}}});
    HttpResponse html = fetch(client, withToken(HttpRequest::formPost(sandbox.url("/api/User/wallet"))));
    // Success depends on the status, not on whether the body is what the caller hoped for.
    EXPECT_TRUE(html.isSuccess());
    EXPECT_EQ(html.body, "<html>Gateway says hello</html>");
    // The lookup returns a pointer that may be null, so it is checked before being read. The two
    // spellings show that the case of the name does not matter.
    ASSERT_NE(html.header("content-type"), nullptr);
    EXPECT_EQ(*html.header("Content-Type"), "text/html");

    // The second answer is the usual refusal record cut in half.
    HttpResponse cut = fetch(client, withToken(HttpRequest::formPost(sandbox.url("/api/User/wallet"))));
    EXPECT_TRUE(cut.isSuccess());
    EXPECT_FALSE(cut.body.empty());
    // With exceptions turned off, a failed parse returns a discarded value. The client passes the
    // broken text on, and judging it is the caller's job.
    EXPECT_TRUE(nlohmann::json::parse(cut.body, nullptr, false).is_discarded()) << cut.body;
}

TEST_F(HttpClientTest, GetKeepsAnImageUpToTheByteBound) {
    HttpResponse png = fetch(client, HttpRequest::get(sandbox.url("/uploads/banner/banner1.png")));
    ASSERT_TRUE(png.isSuccess()) << png.errorText;
    // The eight signature bytes, including the carriage return and line feed, arrive unchanged, so
    // the body is treated as binary.
    EXPECT_EQ(png.body.substr(0, 8), "\x89PNG\r\n\x1a\n");

    HttpResponse missing = fetch(client, HttpRequest::get(sandbox.url("/uploads/images/")));
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.statusText, "Not Found");
}

TEST_F(HttpClientTest, ResponsesOverTenMebibytesFailAndKeepNothing) {
    const std::size_t cap = engine::kDefaultMaxResponseBytes;
    // Pins the default, because the error text is searched for this number below: 10 * 1024 * 1024
    // = 10485760.
    ASSERT_EQ(cap, 10u * 1024 * 1024);
    // Announced size over the bound, and a chunked body with no size: both stop at the bound.
    for (const char* path : {"/uploads/images/huge.png", "/uploads/images/huge-chunked.png"}) {
        HttpResponse big = fetch(client, HttpRequest::get(sandbox.url(path)));
        EXPECT_EQ(big.error, HttpError::TooLarge) << path << ": " << big.errorText;
        // Bytes received before the bound was hit are dropped, so a caller cannot mistake part of
        // an image for the whole.
        EXPECT_TRUE(big.body.empty()) << path;
        EXPECT_THAT(big.errorText, HasSubstr("10485760")) << path;
    }
    // Exactly at the bound passes; one byte more does not, chunked or not.
    sandbox.scriptAnswers("/uploads/images/edge.png",
                          {{{"bytes", cap}}, {{"bytes", cap + 1}}, {{"bytes", cap}, {"chunked", true}},
                           {{"bytes", cap + 1}, {"chunked", true}}});
    // The four fetches from here use up the four scripted answers in order: cap and cap + 1 with a
    // known length, then the same two chunked. For a chunked body the bound can only be found by
    // counting bytes as they come in.
    HttpResponse atCap = fetch(client, HttpRequest::get(sandbox.url("/uploads/images/edge.png")));
    EXPECT_TRUE(atCap.isSuccess()) << atCap.errorText;
    EXPECT_EQ(atCap.body.size(), cap);
    EXPECT_EQ(fetch(client, HttpRequest::get(sandbox.url("/uploads/images/edge.png"))).error, HttpError::TooLarge);
    EXPECT_EQ(fetch(client, HttpRequest::get(sandbox.url("/uploads/images/edge.png"))).body.size(), cap);
    EXPECT_EQ(fetch(client, HttpRequest::get(sandbox.url("/uploads/images/edge.png"))).error, HttpError::TooLarge);
    // A request may choose a smaller bound.
    HttpResponse small = fetch(client, HttpRequest::get(sandbox.url("/uploads/banner/banner1.png"), 16));
    // The banner is longer than 16 bytes, so the request's own limit stops it although it is far
    // below the default.
    EXPECT_EQ(small.error, HttpError::TooLarge);
}

// The server's certificate comes from a different authority than the one the client was given, so
// the handshake must fail before any request data is sent.
TEST(HttpClientTls, CertificateFromAnotherCaIsRefused) {
    Sandbox rogue({.cert = "rogue"});
    HttpClient client({.caFile = Sandbox::testCaFile()});
    HttpResponse res = fetch(client, HttpRequest::multipartPost(rogue.url("/api/plan"), {{"token", "x"}}));
    EXPECT_EQ(res.error, HttpError::Tls) << res.errorText;
    EXPECT_FALSE(res.errorText.empty());
    // Nothing reached the server's request handling.
    EXPECT_TRUE(rogue.requests().empty());
}

// The counterpart of the other tests: the sandbox is reachable only because they name its
// authority, and a client with default options must reject the same server.
TEST(HttpClientTls, TestCaIsNotTrustedUnlessConfigured) {
    Sandbox sandbox;
    HttpClient client;  // system CA store only
    HttpResponse res = fetch(client, HttpRequest::get(sandbox.url("/uploads/banner/banner1.png")));
    EXPECT_EQ(res.error, HttpError::Tls) << res.errorText;
}

// The authority is the right one here, so only the comparison of the address with the certificate
// can cause the refusal.
TEST(HttpClientTls, HostNameMustMatchTheCertificate) {
    // The certificate names 127.0.0.1 and localhost; 127.0.0.2 is loopback too but not named.
    Sandbox other({.host = "127.0.0.2"});
    HttpClient client({.caFile = Sandbox::testCaFile()});
    HttpResponse res = fetch(client, HttpRequest::get(other.url("/uploads/banner/banner1.png")));
    EXPECT_EQ(res.error, HttpError::Tls) << res.errorText;
}

// Following a redirect would send the login somewhere the caller did not ask for, or turn it into
// another kind of request. The caller receives the 302 itself.
TEST_F(HttpClientTest, PostDoesNotFollowARedirect) {
    sandbox.script("/api/User/login", {{"status", 302}, {"body", ""},
                                       {"headers", {{"Location", sandbox.url("/api/User/register")}}}});
    HttpResponse res = fetch(client, withToken(HttpRequest::multipartPost(sandbox.url("/api/User/login"),
                                                                          {{"mobile", "1"}})));
    EXPECT_EQ(res.status, 302);
    EXPECT_FALSE(res.isSuccess());
    // The redirect target exists on the same sandbox, so an empty record proves that nobody went
    // there.
    EXPECT_TRUE(sandbox.requests("/api/User/register").empty());
}

// A GET can be repeated without side effects, so it is followed. The Location holds only a path,
// which has to be resolved against the original address.
TEST_F(HttpClientTest, GetFollowsAnHttpsRedirect) {
    sandbox.script("/data/post/old.png", {{"status", 301}, {"body", ""},
                                          {"headers", {{"Location", "/data/post/avatar1.png"}}}});
    HttpResponse res = fetch(client, HttpRequest::get(sandbox.url("/data/post/old.png")));
    EXPECT_TRUE(res.isSuccess()) << res.status << " " << res.errorText;
    // Skips the first signature byte, which is not a letter.
    EXPECT_EQ(res.body.substr(1, 3), "PNG");
}

TEST_F(HttpClientTest, RequestsThatMustNotGoOutFailWithoutTouchingTheNetwork) {
    struct Case {
        const char* what;
        HttpRequest request;
    };
    // Covers the scheme, the address and the headers. A line break in a header value would
    // otherwise let the rest of the value become a header line of its own.
    std::vector<Case> cases = {
        {"plain http", HttpRequest::get("http://127.0.0.1:" + std::to_string(sandbox.port()) + "/data/post/a.png")},
        {"empty address", HttpRequest::get("")},
        {"header line break", HttpRequest::get(sandbox.url("/data/post/avatar1.png")).setHeader("Token", "a\r\nX: y")},
        {"header name", HttpRequest::get(sandbox.url("/data/post/avatar1.png")).setHeader("To ken", "a")},
        {"address line break", HttpRequest::get(sandbox.url("/data/post/a\nb.png"))},
    };
    for (auto& c : cases) {
        bool ranInsideSend = false;
        std::optional<HttpResponse> got;
        // The callback copies this flag, so it records true if it ran before send returned. Even
        // an immediate failure must wait for the queue, so a caller can finish its own setup after
        // send without being re-entered.
        bool sending = true;
        client.send(c.request, [&](HttpResponse r) {
            ranInsideSend = sending;
            got = std::move(r);
        });
        sending = false;
        ASSERT_TRUE(testsupport::pumpUntil(client, [&] { return got.has_value(); })) << c.what;
        EXPECT_FALSE(ranInsideSend) << c.what;
        EXPECT_EQ(got->error, HttpError::InvalidRequest) << c.what;
        EXPECT_FALSE(got->errorText.empty()) << c.what;
    }
    // Checked once after the loop: not one of the five requests was recorded.
    EXPECT_TRUE(sandbox.requests().empty());
}

TEST_F(HttpClientTest, FileNamesWithBlanksAndAccentsAreSentEscaped) {
    // Picture names come from the server as they were uploaded.
    sandbox.script("/data/post/my%20photo%20%C3%A9t%C3%A9.png", {{"body", "picture"}});
    // The blanks become %20 and each accented letter becomes two escapes, one for each of its
    // UTF-8 bytes.
    HttpResponse res = fetch(client, HttpRequest::get(sandbox.url("/data/post/my photo \xC3\xA9t\xC3\xA9.png")));
    ASSERT_TRUE(res.isSuccess()) << res.status << " " << res.errorText;
    EXPECT_EQ(res.body, "picture");

    // Escapes already written, reserved characters and the query stay as they are.
    sandbox.script("/uploads/images/a%2Bb.png", {{"body", "kept"}});
    // The %2B must not turn into %252B, which would name a different file. In the query only the
    // bar is escaped, as %7C; the characters that give the query its structure stay.
    HttpResponse kept = fetch(client, HttpRequest::get(sandbox.url("/uploads/images/a%2Bb.png?v=1&w=a|b")));
    ASSERT_TRUE(kept.isSuccess()) << kept.status << " " << kept.errorText;
    EXPECT_EQ(kept.body, "kept");
    EXPECT_EQ(sandbox.lastRequest("/uploads/images/a%2Bb.png")["query"], "?v=1&w=a%7Cb");
}

TEST_F(HttpClientTest, DroppedConnectionIsATransferError) {
    sandbox.script("/api/User/wallet", {{"drop", true}});
    HttpResponse res = fetch(client, withToken(HttpRequest::formPost(sandbox.url("/api/User/wallet"))));
    // The connection had been made before it was lost, so the error is Transfer and not Connect.
    EXPECT_EQ(res.error, HttpError::Transfer) << res.errorText;
    EXPECT_FALSE(res.answered());
}

// A server may have acted on a POST before the connection died, so a silent retry could carry out
// the same action twice. The failure goes to the caller instead.
TEST_F(HttpClientTest, APostWhoseReusedConnectionDiesIsNeverSentAgain) {
    // A first answer leaves a connection that could be reused for the next request.
    HttpResponse warm = fetch(client, withToken(HttpRequest::formPost(sandbox.url("/api/User/wallet"))));
    ASSERT_TRUE(warm.answered()) << warm.errorText;
    // Scripted only after the first answer, so that the drop hits the second request and the first
    // leaves a working connection behind.
    sandbox.script("/api/User/wallet", {{"drop", true}});
    HttpResponse res = fetch(client, withToken(HttpRequest::formPost(sandbox.url("/api/User/wallet"))));
    EXPECT_EQ(res.error, HttpError::Transfer) << res.errorText;
    std::size_t sent = 0;
    for (const auto& r : sandbox.requests())
        if (r.value("path", "") == "/api/User/wallet") ++sent;
    // Two is the warm-up plus the dropped attempt; a third would be a retry.
    EXPECT_EQ(sent, 2u) << "the dropped POST went out again";
}

TEST_F(HttpClientTest, CompletionsRunOnlyFromTheMainThreadQueue) {
    std::optional<HttpResponse> got;
    client.send(HttpRequest::get(sandbox.url("/data/post/avatar1.png")), [&](HttpResponse r) { got = std::move(r); });
    // Pumping alone finishes the transfer but runs nothing: the completion waits for the drain.
    for (int i = 0; i < 6000 && client.inFlight() > 0; ++i) client.pump(5);
    // A request leaves the in-flight count when its transfer ends, before its callback has run.
    // Zero therefore does not mean that the responses have been delivered.
    ASSERT_EQ(client.inFlight(), 0u);
    EXPECT_FALSE(got.has_value());
    // At least one and not exactly one, because the queue is shared by the whole process and may
    // hold other work.
    EXPECT_GE(engine::MainThreadQueue::instance().pending(), 1u);
    engine::MainThreadQueue::instance().drain();
    ASSERT_TRUE(got.has_value());
    EXPECT_TRUE(got->isSuccess());
}

TEST_F(HttpClientTest, ManyRequestsInFlightEachGetTheirOwnAnswer) {
    // Later requests answer first: completion order follows the answers, each with its own body.
    constexpr int kCount = 12;
    // Names the hold for item i; the same name is used to wait for the request and to release its
    // answer.
    const auto gate = [](int i) { return "item " + std::to_string(i); };
    for (int i = 0; i < kCount; ++i)
        sandbox.hold(gate(i), "/api/item/" + std::to_string(i), {{"body", "answer " + std::to_string(i)}});
    std::vector<std::string> bodies(kCount);
    std::vector<int> order;
    for (int i = 0; i < kCount; ++i) {
        // The index is captured by value, since the loop variable has moved on by the time the
        // answer arrives.
        client.send(withToken(HttpRequest::formPost(sandbox.url("/api/item/" + std::to_string(i)))),
                    [&bodies, &order, i](HttpResponse r) {
                        bodies[i] = r.body;
                        order.push_back(i);
                    });
    }
    // Counted before any pumping, so send itself registers a request as in flight.
    EXPECT_EQ(client.inFlight(), static_cast<std::size_t>(kCount));
    // Waits until all twelve have reached the server before releasing any, so they really are open
    // at the same time and not served one after another.
    for (int i = 0; i < kCount; ++i) sandbox.waitUntilArrived(gate(i), client);
    for (int i = kCount - 1; i >= 0; --i) {
        sandbox.release(gate(i));
        // Pumps until one more completion has run before releasing the next answer. With a single
        // answer let go at a time, the order of completions must be 11 down to 0.
        const std::size_t before = order.size();
        ASSERT_TRUE(testsupport::pumpUntil(client, [&] { return order.size() > before; }));
    }
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(bodies[i], "answer " + std::to_string(i));
    EXPECT_EQ(order.front(), kCount - 1);
    EXPECT_EQ(order.back(), 0);
}

TEST(HttpClientLifetime, DestroyingTheClientDropsRequestsInFlight) {
    Sandbox sandbox;
    auto client = std::make_unique<HttpClient>(engine::HttpClientOptions{.caFile = Sandbox::testCaFile()});
    sandbox.hold("plan", "/api/plan");
    // The callback shares ownership of the flag, so it stays valid for as long as the callback
    // exists, whatever happens to the client.
    auto ran = std::make_shared<bool>(false);
    client->send(HttpRequest::formPost(sandbox.url("/api/plan")), [ran](HttpResponse) { *ran = true; });
    // Makes sure the request has reached the server, so the client is destroyed in the middle of
    // an exchange and not before it began.
    sandbox.waitUntilArrived("plan", *client);
    client.reset();
    // Its answer goes out after the client has gone; nothing of it runs.
    sandbox.release("plan");
    // The first client is gone, so a second one is passed in while waiting for the server to send
    // its answer.
    HttpClient idle{{.caFile = Sandbox::testCaFile()}};
    sandbox.waitUntilAnswered("plan", idle);
    // Gives a completion left in the queue several chances to run before the flag is read.
    for (int i = 0; i < 20; ++i) engine::MainThreadQueue::instance().drain();
    EXPECT_FALSE(*ran);
}

TEST_F(HttpClientTest, NothingOfARequestReachesTheLog) {
    engine::LogCapture capture;
    // Random values, so finding one in the log can only mean that it came from these requests. The
    // prefix makes the password easy to recognise in a failure.
    const std::string password = "pw-" + testsupport::randomHex(24);
    const std::string userToken = testsupport::randomHex(32);
    fetch(client, withToken(HttpRequest::multipartPost(sandbox.url("/api/User/login"),
                                                       {{"mobile", "9999999999"}, {"password", password}})));
    fetch(client, withToken(HttpRequest::formPost(sandbox.url("/api/User/wallet"),
                                                  {{"user_id", "1001"}, {"token", userToken}})));
    fetch(client, withToken(HttpRequest::jsonPost(sandbox.url("/api/AnderBahar/place_bet"),
                                                  R"({"token":")" + userToken + R"("})")));
    // Here the password comes back inside the server's answer, so the check covers logging of
    // response bodies as well as of what was sent.
    sandbox.script("/api/plan", {{"status", 500}, {"body", "echo " + password}});
    fetch(client, withToken(HttpRequest::multipartPost(sandbox.url("/api/plan"), {{"password", password}})));
    // A failing transport too.
    fetch(client, withToken(HttpRequest::multipartPost(
                      "https://127.0.0.1:" + std::to_string(testsupport::closedLoopbackPort()) + "/api/x", {{"password", password}})));
    // Checked after all the requests, for the header token, the form password and the token that
    // travelled as a form field and inside JSON.
    testsupport::expectNoSecret(capture, sandbox.token());
    testsupport::expectNoSecret(capture, password);
    testsupport::expectNoSecret(capture, userToken);
}

}  // namespace
