// The wire formats on their own: what the server can throw at the parser, and what we send.

#include <gtest/gtest.h>

#include <random>

#include "engine/sio/sio_codec.h"

namespace {

using namespace engine::sio_codec;
using namespace std::chrono_literals;

TEST(SioCodec, EventArgumentsBecomeText) {
    // Every JSON kind in one packet, because strings and other values are treated differently.
    const auto r = parseSioPacket(
        R"(2/ander_bahar,["ander_bahar_status","{\"a\":1}",15,-0.5,2e-7,{"k":[1,{"z":"\u00fc"}]},[],true,null,"\ud83c\udca1 \" \\ \/ \b\f\n\r\t"])");
    ASSERT_TRUE(r.packet) << r.error;
    EXPECT_EQ(r.packet->type, SioType::Event);
    EXPECT_EQ(r.packet->nsp, "/ander_bahar");
    EXPECT_EQ(r.packet->eventName, "ander_bahar_status");
    const std::vector<std::string> expected{"{\"a\":1}", "15", "-0.5", "2e-7", R"({"k":[1,{"z":"\u00fc"}]})",
                                            "[]", "true", "null", "\xF0\x9F\x82\xA1 \" \\ / \b\f\n\r\t"};
    EXPECT_EQ(r.packet->args, expected);
}

TEST(SioCodec, PacketHeaders) {
    struct Case {
        std::string data;
        SioType type;
        std::string nsp;
        // Optional, so that an absent id differs from an id of 0.
        std::optional<std::uint64_t> ack;
    };
    // The header is read in order: type digit, attachment count with a dash for binary types,
    // namespace up to the comma, ack id, then JSON. So 2/a,12["x"] is type 2, namespace /a, ack
    // 12. A missing namespace means "/".
    const std::vector<Case> cases{
        {R"(0{"sid":"abc"})", SioType::Connect, "/", std::nullopt},
        {R"(0/ander_bahar,{"sid":"abc"})", SioType::Connect, "/ander_bahar", std::nullopt},
        {"1/ander_bahar,", SioType::Disconnect, "/ander_bahar", std::nullopt},
        {"1", SioType::Disconnect, "/", std::nullopt},
        {R"(2["x"])", SioType::Event, "/", std::nullopt},
        {R"(2/a,12["x"])", SioType::Event, "/a", 12},
        {R"(3/a,7[])", SioType::Ack, "/a", 7},
        {R"(4/a,{"message":"no"})", SioType::ConnectError, "/a", std::nullopt},
        {R"(4"old style")", SioType::ConnectError, "/", std::nullopt},
        {R"(51-/a,["bin",{"_placeholder":true,"num":0}])", SioType::BinaryEvent, "/a", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto r = parseSioPacket(c.data);
        ASSERT_TRUE(r.packet) << c.data << ": " << r.error;
        EXPECT_EQ(r.packet->type, c.type) << c.data;
        EXPECT_EQ(r.packet->nsp, c.nsp) << c.data;
        EXPECT_EQ(r.packet->ackId, c.ack) << c.data;
    }
    EXPECT_EQ(parseSioPacket(R"(0/a,{"sid":"s1"})").packet->sid, "s1");
    EXPECT_EQ(parseSioPacket(R"(4/a,{"message":"no","data":{}})").packet->errorMessage, "no");
    // The 5 is the type and the 2 before the dash is the count; it is not packet type 52.
    EXPECT_EQ(parseSioPacket(R"(52-["bin",{},{}])").packet->attachments, 2u);
}

TEST(SioCodec, MalformedPacketsAreRefusedWithAReason) {
    struct Case {
        std::string data;
        std::string error;
    };
    // The cases go beyond broken syntax. A thousand nested arrays are valid JSON but exceed the
    // depth the parser accepts, an ack id too large for 64 bits is refused instead of wrapping,
    // and names the client uses for its own events may not come from the server.
    const std::vector<Case> cases{
        {"", "empty packet"},
        {"7[]", "bad packet type"},
        {"x", "bad packet type"},
        {R"(2/a,["x",)", "event packet with bad JSON"},
        {R"(2/a,["x"] trailing)", "event packet with bad JSON"},
        {R"(2/a,{"x":1})", "event packet with bad JSON"},
        {R"(2/a,[])", "event packet without a name"},
        {R"(2/a,[1])", "event packet without a name"},
        {R"(2/a,["x",01])", "event packet with bad JSON"},
        {R"(2/a,["x",1.])", "event packet with bad JSON"},
        {R"(2/a,["x","tab	inside"])", "event packet with bad JSON"},
        {R"(2/a,["x","\q"])", "event packet with bad JSON"},
        {R"(2/a,["x","\u12"])", "event packet with bad JSON"},
        {R"(2/a,["x",tru])", "event packet with bad JSON"},
        {R"(2/a,["x",NaN])", "event packet with bad JSON"},
        {"2/a," + std::string(1000, '[') + std::string(1000, ']'), "event packet with bad JSON"},
        {R"(2/a,99999999999999999999999["x"])", "bad ack id"},
        {R"(2/a,["connect","x"])", "event packet with a reserved name"},
        {R"(2["disconnect"])", "event packet with a reserved name"},
        {R"(2/a,["newListener"])", "event packet with a reserved name"},
        {"0/a,", "connect packet without an object"},
        {R"(0/a,{"sid":5})", "connect packet without a sid"},
        {R"(1/a,{"x":1})", "disconnect packet with a payload"},
        {"4/a,{", "connect error packet with bad JSON"},
        {R"(4/a,{"msg":"x"})", "connect error packet without a message"},
        {R"(3/a,1{})", "ack packet with bad JSON"},
        {R"(5/a,["x"])", "bad attachment count"},
        {R"(5x-["x"])", "bad attachment count"},
    };
    for (const auto& c : cases) {
        const auto r = parseSioPacket(c.data);
        EXPECT_FALSE(r.packet) << c.data;
        // The message is cut to 40 characters because the nested case runs to over 2000.
        EXPECT_EQ(r.error, c.error) << c.data.substr(0, 40);
    }
}

TEST(SioCodec, EngineIoPackets) {
    // Empty text has no type digit to read, and neither 7 nor a letter is a known type.
    EXPECT_FALSE(parseEioPacket(""));
    EXPECT_FALSE(parseEioPacket("7"));
    EXPECT_FALSE(parseEioPacket("a"));
    const auto ping = parseEioPacket("2probe");
    ASSERT_TRUE(ping);
    EXPECT_EQ(ping->type, EioType::Ping);
    EXPECT_EQ(ping->data, "probe");
    // Just the first digit belongs to this layer. The rest, 2["x"], is what parseSioPacket takes
    // as its input.
    EXPECT_EQ(parseEioPacket("42[\"x\"]")->type, EioType::Message);

    const auto open = parseEioHandshake(R"({"sid":"s","upgrades":[],"pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000})");
    ASSERT_TRUE(open);
    EXPECT_EQ(open->sid, "s");
    // The handshake gives plain numbers, which are read as milliseconds.
    EXPECT_EQ(open->pingInterval, 25000ms);
    EXPECT_EQ(open->pingTimeout, 20000ms);
    EXPECT_EQ(open->maxPayload, 1000000u);
    // A missing maxPayload falls back to 1000000, and 1 ms is accepted for both times.
    EXPECT_EQ(parseEioHandshake(R"({"sid":"s","pingInterval":1,"pingTimeout":1})")->maxPayload, 1000000u);

    // The session id must be present and not empty, and the times must be positive numbers: quoted
    // digits, zero, negatives and the unrepresentable 1e99 fail. An optional maxPayload is still
    // checked when given, so 0 is refused.
    for (const char* bad : {"", "[]", R"({"pingInterval":1,"pingTimeout":1})", R"({"sid":"","pingInterval":1,"pingTimeout":1})",
                            R"({"sid":"s","pingInterval":"1","pingTimeout":1})", R"({"sid":"s","pingInterval":0,"pingTimeout":1})",
                            R"({"sid":"s","pingInterval":-5,"pingTimeout":1})", R"({"sid":"s","pingInterval":1,"pingTimeout":1e99})",
                            R"({"sid":"s","pingInterval":1,"pingTimeout":1,"maxPayload":0})"})
        EXPECT_FALSE(parseEioHandshake(bad)) << bad;
}

TEST(SioCodec, EncodesWhatTheServerExpects) {
    // The 4 marks a message and the 0 a connect. The root namespace is left out, while others are
    // written with a closing comma even when nothing follows.
    EXPECT_EQ(encodeConnect("/"), "40");
    EXPECT_EQ(encodeConnect("/ander_bahar"), "40/ander_bahar,");
    EXPECT_EQ(encodeDisconnect("/ander_bahar"), "41/ander_bahar,");
    std::string frame;
    // Arguments are JSON already and go in unchanged, which is why this one brings its own quotes.
    // The event name is plain text that the encoder quotes.
    ASSERT_TRUE(encodeEvent(frame, "/ander_bahar", "ander_bahar_timer", {"\"ander_bahar_timer\""}));
    EXPECT_EQ(frame, R"(42/ander_bahar,["ander_bahar_timer","ander_bahar_timer"])");
    ASSERT_TRUE(encodeEvent(frame, "/", "e", {}));
    // The frame still held the previous event, so this also shows that the output is replaced and
    // not appended to.
    EXPECT_EQ(frame, R"(42["e"])");
    // The bytes C0 80 are an overlong form of zero and not valid UTF-8, so the event is refused.
    EXPECT_FALSE(encodeEvent(frame, "/", "\xC0\x80", {}));

    std::string quoted;
    // The length of 12 counts bytes, with ü taking two. Quotes, backslashes and control characters
    // below 0x20 are escaped, the newline in its short form; 0x7f and ü pass through as they are.
    ASSERT_TRUE(appendJsonString(quoted, std::string("a\"b\\c\n\x01\x1f\x7f ü", 12)));
    EXPECT_EQ(quoted, "\"a\\\"b\\\\c\\n\\u0001\\u001f\x7f \xC3\xBC\"");
    // What we write, we read back as the same text.
    const auto back = decodeJsonString(quoted);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, std::string("a\"b\\c\n\x01\x1f\x7f ü", 12));
}

TEST(SioCodec, BackoffGrowsWithJitterUpToTheCap) {
    // The arguments are the first delay, the cap and the share of jitter.
    Backoff backoff(1000ms, 5000ms, 0.5);
    // Low, middle and high jitter draws for the first attempts: base 1 s, 2 s, 4 s, then the cap.
    struct Step {
        // The random draw is passed in, so the delays can be predicted: 0 takes half off, 0.5
        // changes nothing and 1 adds half.
        double u;
        std::chrono::milliseconds expected;
    };
    // The cap comes after the jitter. The third step is 4000 x 1.5 = 6000, cut to 5000; the fourth
    // is 8000 x 0.5 = 4000, which a base capped earlier would have made 2500.
    const std::vector<Step> steps{{0.0, 500ms}, {0.5, 2000ms}, {0.999999, 5000ms}, {0.0, 4000ms}, {0.5, 5000ms}};
    for (const auto& s : steps) EXPECT_EQ(backoff.next(s.u), s.expected);
    EXPECT_EQ(backoff.attempts(), 5u);
    // Doubling this often would overflow a plain integer, so the delay must stay in range however
    // many attempts fail.
    for (int i = 0; i < 200; ++i) {
        const auto d = backoff.next(0.25);
        EXPECT_GE(d, 0ms);
        EXPECT_LE(d, 5000ms);
    }
    backoff.reset();
    // After a reset the base is 1000 again, and the highest draw makes it 1500.
    EXPECT_EQ(backoff.next(1.0), 1500ms);
    EXPECT_EQ(Backoff(1000ms, 5000ms, 0.0).next(0.9), 1000ms) << "no randomization, no jitter";
}

// Hostile servers send anything: mutated packets must be refused or parsed, never read out of bounds
// (the sanitizer build runs this), and whatever parses must give the same arguments twice.
TEST(SioCodec, MutatedPacketsNeverBreakTheParser) {
    const std::vector<std::string> seeds{
        R"(2/ander_bahar,["ander_bahar_status","{\"game_data\":[]}",15,{"a":[1,2.5e3,null,true]}])",
        R"(0/ander_bahar,{"sid":"abc"})", R"(4/ander_bahar,{"message":"no"})", R"(51-/a,["b",{"_placeholder":true,"num":0}])",
        R"(2["x","\ud83c\udca1\n"])", R"(3/a,12[])"};
    // The seeds must parse before they are damaged, so that the edits begin from valid packets and
    // reach deep into the parser.
    for (const auto& seed : seeds) ASSERT_TRUE(parseSioPacket(seed).packet) << seed;
    // Characters with a meaning in the format, which disturb the structure more than random bytes
    // do.
    static constexpr char kSyntax[] = "[]{}\\\",:0-/u";
    // The fixed seed repeats the same mutations on each run, so a failure can be reproduced.
    std::mt19937 rng(12345);
    std::size_t parsed = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string data = seeds[rng() % seeds.size()];
        const int edits = 1 + static_cast<int>(rng() % 4);
        // Erasing or cutting can empty the text, and the remainder by a size of zero would be
        // undefined.
        for (int e = 0; e < edits && !data.empty(); ++e) {
            const std::size_t at = rng() % data.size();
            switch (rng() % 4) {
                case 0: data[at] = static_cast<char>(rng() % 256); break;
                // Erase stops at the end of the string, so a count beyond it does no harm.
                case 1: data.erase(at, 1 + rng() % 3); break;
                // The size less one leaves out the terminating zero of the literal.
                case 2: data.insert(at, 1, kSyntax[rng() % (sizeof kSyntax - 1)]); break;
                default: data.resize(at); break;
            }
        }
        const auto first = parseSioPacket(data);
        const auto second = parseSioPacket(data);
        // Parsing equal text twice must agree; a difference would point to state kept between
        // calls or to uninitialised memory.
        ASSERT_EQ(first.packet.has_value(), second.packet.has_value());
        if (first.packet) {
            ++parsed;
            EXPECT_EQ(first.packet->args, second.packet->args);
        } else {
            // A refusal has to carry its reason, whatever the damage was.
            EXPECT_FALSE(first.error.empty());
        }
        (void)parseEioHandshake(data);
        (void)splitJsonArray(data);
    }
    // Guards the comparison of arguments above, which would check nothing if no mutation parsed.
    EXPECT_GT(parsed, 0u);
}

TEST(SioCodec, Namespaces) {
    // An empty name means the root, a bare name gains a slash, and one that has a slash is left
    // alone, so normalising twice changes nothing.
    EXPECT_EQ(normalizeNamespace(""), "/");
    EXPECT_EQ(normalizeNamespace("ander_bahar"), "/ander_bahar");
    EXPECT_EQ(normalizeNamespace("/ander_bahar"), "/ander_bahar");
}

}  // namespace
