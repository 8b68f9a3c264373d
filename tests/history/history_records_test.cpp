/*
 * Reads JSON texts into the history reply records and formats server dates, with no scene, sandbox
 * or clock involved. Each readRecord() result is checked before it is dereferenced, because a read
 * can fail as a whole. Within a record, a list is optional and a missing code stays 0, which lets
 * the history screen tell a missing list from an empty one. The date tests call static functions
 * of GameHistory, where an unreadable date comes back as an empty optional for the caller to
 * replace.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/json/record.h"
#include "history/game_history.h"
#include "history/records/history_records.h"

namespace {

using engine::json::readRecord;
using namespace Quillnet;

// The three replies must not collapse into one: a missing list leaves the optional unset, an empty
// list sets it with no elements, and a missing code reads as 0 while the entries are still kept.
TEST(HistoryRecords, AbsentListEmptyListAndMissingCodeStayApart) {
    auto absent = readRecord<DNTRootObject>(R"({"MinRedeem": "100", "message": "Success", "code": 200})");
    auto empty = readRecord<DNTRootObject>(R"({"GameLog": [], "code": 200})");
    auto noCode = readRecord<ABGameLogData>(R"({"GameLog": [{"ander_baher_id": "9"}], "message": "x"})");
    ASSERT_TRUE(absent && empty && noCode);
    EXPECT_FALSE(absent->GameLog);
    EXPECT_EQ(absent->MinRedeem, "100");
    ASSERT_TRUE(empty->GameLog);
    EXPECT_TRUE(empty->GameLog->empty());
    EXPECT_EQ(noCode->code, 0);
    EXPECT_EQ(noCode->GameLog->at(0).ander_baher_id, "9");
}

// Conversion runs both ways. The numbers 41, 12.5 and 0 land in text fields as "41", "12.5" and
// "0", while the code sent as the text "200" becomes the number 200.
TEST(HistoryRecords, NumbersArriveAsTheirTextAndUnknownKeysAreIgnored) {
    auto read = readRecord<TPRootObject>(R"({
        "TeenPattiGameLog": [{"game_id": 41, "invest": 12.5, "winning_amount": 0, "added_date": "2024-03-05 14:07:00",
                              "table_type": "public", "extra": {"x": 1}}],
        "message": "Success", "code": "200"})");
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->TeenPattiGameLog);
    const TeenPattiGameLog& e = read->TeenPattiGameLog->front();
    EXPECT_EQ(e.game_id, "41");
    EXPECT_EQ(e.invest, "12.5");
    EXPECT_EQ(e.winning_amount, "0");
    EXPECT_EQ(read->code, 200);
}

TEST(HistoryRecords, AviatorEntryCarriesItsGameIdUnderTheDragonTigerKeyAndIgnoresAMessage) {
    // `id` and `dragon_tiger_id` get different values here, so a mix-up of the two keys would
    // show.
    auto read = readRecord<AvaitorGameHistoryDataList>(R"({
        "game_data": [{"id": "1", "dragon_tiger_id": "77", "amount": "10.00", "winning_amount": "25.00",
                       "bet_status": "1", "name": "Asha", "avatar": "a.png"}],
        "message": "ignored", "code": 200})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->game_data->front().dragon_tiger_id, "77");
    EXPECT_EQ(read->game_data->front().winning_amount, "25.00");
    EXPECT_EQ(read->code, 200);
}

// The name of the list differs between replies, for example GameLog, Pokerlog or RummyGameLog. The
// entries carry only a few keys each, which also shows that absent ones do not make the read fail.
TEST(HistoryRecords, EachEntryShapeReadsItsOwnKeys) {
    auto split = readRecord<RouletteGameHis>(R"({"GameLog": [{"roulette_id": "3", "minus_bonus_wallet": "1.00",
        "room_id": "2"}], "code": 200})");
    auto action = readRecord<PokerLogResponse>(R"({"Pokerlog": [{"game_id": "5", "action": "fold",
        "user_amount": "4"}], "code": 200})");
    auto pool = readRecord<PoolGameLogResponse>(R"({"GameLog": [{"action": "win", "winning_amount": "8",
        "comission_amount": "1"}], "code": 200})");
    auto invest = readRecord<JhandiMundaLogResponse>(R"({"JhandiMundalog": [{"jhandi_munda_id": "6",
        "invest": "2"}], "code": 200})");
    auto rummy = readRecord<PointRummyGameLogResponse>(R"({"RummyGameLog": [{"amount": "7"}], "code": 200})");
    ASSERT_TRUE(split && action && pool && invest && rummy);
    EXPECT_EQ(split->GameLog->front().roulette_id, "3");
    EXPECT_EQ(split->GameLog->front().minus_bonus_wallet, "1.00");
    EXPECT_EQ(action->Pokerlog->front().action, "fold");
    EXPECT_EQ(pool->GameLog->front().winning_amount, "8");
    EXPECT_EQ(invest->JhandiMundalog->front().jhandi_munda_id, "6");
    EXPECT_EQ(rummy->RummyGameLog->front().amount, "7");
}

TEST(HistoryRecords, ARecordStartsEmpty) {
    ColorPredictionGameLogResponse reply;
    EXPECT_FALSE(reply.GameLog);
    EXPECT_EQ(reply.code, 0);
    EXPECT_EQ(reply.message, "");
}

TEST(HistoryDate, TwoLinesWithTheEnglishMonthAndTheTwelveHourClock) {
    struct Case {
        const char* text;
        const char* shown;
    };
    // Hour 14 becomes 02 PM, hour 0 becomes 12 AM and hour 12 stays 12 PM. Seconds are cut off,
    // not rounded, so 11:59:59 shows 11:59, and the year keeps its last two digits, 2000 giving
    // 00.
    const Case cases[] = {
        {"2024-03-05 14:07:00", "05-Mar-24\n02:07 PM"}, {"2024-03-07 00:05:59", "07-Mar-24\n12:05 AM"},
        {"2024-03-08 12:45:00", "08-Mar-24\n12:45 PM"}, {"1999-12-31 11:59:59", "31-Dec-99\n11:59 AM"},
        {"2000-02-29 23:00:00", "29-Feb-00\n11:00 PM"}, {"2024-01-09 09:00:00", "09-Jan-24\n09:00 AM"},
    };
    for (const Case& c : cases) EXPECT_EQ(GameHistory::FormatDateTime(c.text), c.shown) << c.text;
}

TEST(HistoryDate, TextsOutsideTheServerFormatDoNotParse) {
    // 1900 was no leap year, being divisible by 100 but not by 400, whereas 29 February 2000 is
    // accepted above. The rest break the form: hour 24, a T as separator, a one-digit month, a
    // leading space, a missing time and already formatted text.
    for (const char* bad : {"", "2024-02-30 10:00:00", "1900-02-29 10:00:00", "2024-03-05 24:00:00",
                            "2024-03-05T14:07:00", "2024-3-05 14:07:00", " 2024-03-05 14:07:00", "2024-03-05",
                            "05-Mar-24 02:07 PM", "Invalid Date"})
        EXPECT_EQ(GameHistory::FormatDateTime(bad), std::nullopt) << bad;
}

TEST(HistoryDate, MonthAbbreviations) {
    const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(GameHistory::GetMonthAbbreviation(m), names[m - 1]);
    // Months count from 1, so 0 and 13 lie just outside the range; they give an empty text instead
    // of reading past the names.
    for (int m : {0, 13, -1}) EXPECT_EQ(GameHistory::GetMonthAbbreviation(m), "");
}

}  // namespace
