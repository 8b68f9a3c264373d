#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "slot/engine/pay_table.h"

namespace Spinwell {

// The setup tools' JSON forms: a wrapper object whose field "list" holds the rows (or the strip ids).
// Pay row fields: line, pay, freeSpins, showEvent, LineEvent, payMult, freeSpinsMult,
// useWildInFirstPosition; scatter row fields: scattersCount, pay, freeSpins, payMult, freeSpinsMult,
// WinEvent. An event is a list of action names from the fixed list of SlotEventAction.
std::string PaytableToJsonString(const std::vector<PayLine>& payTable);
std::string ScatterTableToJsonString(const std::vector<ScatterPay>& scatterTable);
std::string OrderToJsonString(const std::vector<int>& symbOrder);

// Strict readers: a table is taken whole or not at all. `symbolCount` is the size of the slot's
// symbol list. On refusal, `error` (when given) says what is wrong and where.
std::optional<std::vector<PayLine>> ReadPayTableJson(std::string_view text, int symbolCount, std::string* error);
std::optional<std::vector<ScatterPay>> ReadScatterTableJson(std::string_view text, std::string* error);
std::optional<std::vector<int>> ReadOrderJson(std::string_view text, int symbolCount, std::string* error);

// Replace a table from its JSON text, keeping the current one when the text is refused
// (the refusal is logged). Each logs the current table's JSON first, as the setup view shows it.
bool SetPayTableFromJson(std::vector<PayLine>& payTable, std::string_view payTableJsonString, int symbolCount);
bool SetScatterTableFromJson(std::vector<ScatterPay>& scatterTable, std::string_view scatterTableJsonString);
bool SetOrderFromJson(std::vector<int>& symbOrder, std::string_view orderJsonString, int symbolCount);

}  // namespace Spinwell
