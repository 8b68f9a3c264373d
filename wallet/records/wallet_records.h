#pragma once

// Replies of the deposit, withdrawal and statement requests. Field names are the backend's JSON
// keys, in the backend's order. Amounts stay text: a JSON number sent for a text field keeps its
// exact literal, so no money passes through single precision.

#include <string>

#include "engine/json/record.h"

namespace Quillnet {

// --- deposit plans and the UPI gateway ---------------------------------------------------------

struct PlanDetailchip {
    std::string id, coin, price, title, added_date, updated_date, isDeleted;
};
ENGINE_JSON_RECORD(PlanDetailchip, id, coin, price, title, added_date, updated_date, isDeleted)

struct PlanDetailsWrapper {
    int code = 0;
    std::string message;
    engine::json::List<PlanDetailchip> PlanDetails;
};
ENGINE_JSON_RECORD(PlanDetailsWrapper, code, message, PlanDetails)

struct OrderDetails {
    int order_id = 0;
    std::string Total_Amount, intent_url, intentData, message;
    int code = 0;
};
ENGINE_JSON_RECORD(OrderDetails, order_id, Total_Amount, intent_url, intentData, message, code)

// --- manual UPI deposit and purchase history ---------------------------------------------------

struct GetQRApiResponse {
    int code = 0;
    std::string message, qr_image, upi_id;
};
ENGINE_JSON_RECORD(GetQRApiResponse, code, message, qr_image, upi_id)

struct UPISuccessResponse {
    std::string message, Utr;
    int code = 0;
};
ENGINE_JSON_RECORD(UPISuccessResponse, message, Utr, code)

struct PurchaseHistoryEntry {
    std::string id, user_id, plan_id, coin, price, payment, transaction_id, transaction_type, photo, status, utr,
        extra, razor_payment_id, json_response, added_date, updated_date, isDeleted;
};
ENGINE_JSON_RECORD(PurchaseHistoryEntry, id, user_id, plan_id, coin, price, payment, transaction_id,
                   transaction_type, photo, status, utr, extra, razor_payment_id, json_response, added_date,
                   updated_date, isDeleted)

struct PurchaseHistoryData {
    std::string message;
    engine::json::List<PurchaseHistoryEntry> purchase_history;
    int code = 0;
};
ENGINE_JSON_RECORD(PurchaseHistoryData, message, purchase_history, code)

// --- manual USDT deposit -----------------------------------------------------------------------

struct GetQRApiResponse_USDT {
    int code = 0;
    std::string message, qr_image, upi_id, usdt_address;
};
ENGINE_JSON_RECORD(GetQRApiResponse_USDT, code, message, qr_image, upi_id, usdt_address)

struct UPISuccessResponse_USDT {
    int code = 0;
    std::string message, Utr;
};
ENGINE_JSON_RECORD(UPISuccessResponse_USDT, code, message, Utr)

// The USDT panel's history rows: the same seventeen fields.
using PurchaseHistoryItem = PurchaseHistoryEntry;

struct PurchaseHistoryResponse_USDT {
    std::string message;
    engine::json::List<PurchaseHistoryItem> purchase_history;
    int code = 0;
};
ENGINE_JSON_RECORD(PurchaseHistoryResponse_USDT, message, purchase_history, code)

// --- crypto payment order ----------------------------------------------------------------------

// `pay_amount` is kept as the server's text (a number on the wire).
struct PaymentData {
    int order_id = 0;
    std::string Total_Amount, payment_id, pay_address, pay_amount, coin_type, message;
    int code = 0;
};
ENGINE_JSON_RECORD(PaymentData, order_id, Total_Amount, payment_id, pay_address, pay_amount, coin_type, message,
                   code)

// --- withdrawals -------------------------------------------------------------------------------

// A withdrawal package.
struct List {
    std::string id, img, title, coin, amount, isDeleted, created_date, updated_date;
};
ENGINE_JSON_RECORD(List, id, img, title, coin, amount, isDeleted, created_date, updated_date)

struct Redeem_Outputs {
    engine::json::List<Quillnet::List> List;
    std::string message;
    int code = 0;
};
ENGINE_JSON_RECORD(Redeem_Outputs, List, message, code)

// A withdrawal log entry.
struct Datum {
    std::string id, user_id, redeem_id, coin, mobile, status, created_date, updated_date, isDeleted, user_name,
        user_mobile, bank_detail, adhar_card, upi;
};
ENGINE_JSON_RECORD(Datum, id, user_id, redeem_id, coin, mobile, status, created_date, updated_date, isDeleted,
                   user_name, user_mobile, bank_detail, adhar_card, upi)

struct WithDrawalLogsOutputs {
    std::string message;
    engine::json::List<Datum> data;
    int code = 0;
};
ENGINE_JSON_RECORD(WithDrawalLogsOutputs, message, data, code)

// --- statement ---------------------------------------------------------------------------------

struct Statement {
    std::string id, user_id, source, source_id, amount, admin_commission, current_wallet, added_date, isDeleted;
};
ENGINE_JSON_RECORD(Statement, id, user_id, source, source_id, amount, admin_commission, current_wallet, added_date,
                   isDeleted)

struct StatementOutputs {
    std::string message;
    engine::json::List<Statement> statement;
    int code = 0;
};
ENGINE_JSON_RECORD(StatementOutputs, message, statement, code)

}  // namespace Quillnet
