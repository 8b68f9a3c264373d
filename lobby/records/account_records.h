#pragma once

// Replies of the account screens' own requests (OTP, registration, guest entry, password reset, the lobby's
// side lists). The shared profile, wallet and settings replies are in foundation/records/. Field names are the
// backend's JSON keys, in the backend's order.

#include <string>

#include "engine/json/record.h"
#include "foundation/records/profile_records.h"

namespace Quillnet {

struct NotificationUser {
    std::string id, name, gender, coin, avatar, added_date, updated_date, isDeleted;
};
ENGINE_JSON_RECORD(NotificationUser, id, name, gender, coin, avatar, added_date, updated_date, isDeleted)

struct Notifications {
    std::string id, msg, image, url, added_date, updated_date, isDeleted;
};
ENGINE_JSON_RECORD(Notifications, id, msg, image, url, added_date, updated_date, isDeleted)

struct Ticket {
    std::string id, user_id, description, img, status, category, reply, added_date, updated_date, isDeleted;
};
ENGINE_JSON_RECORD(Ticket, id, user_id, description, img, status, category, reply, added_date, updated_date,
                   isDeleted)

struct WelcomeBonus {
    std::string id, coin, game_played, added_date, updated_date;
};
ENGINE_JSON_RECORD(WelcomeBonus, id, coin, game_played, added_date, updated_date)

// Reply of "/api/User/send_otp": the id arrives as a number.
struct OtpOutputs {
    std::string message;
    int otp_id = 0;
    int code = 0;
};
ENGINE_JSON_RECORD(OtpOutputs, message, otp_id, code)

// Reply of "/api/User/forgot_password": the id arrives as a text of decimal digits.
struct OTP {
    std::string message, otp_id;
    int code = 0;
};
ENGINE_JSON_RECORD(OTP, message, otp_id, code)

struct ForgotOutputs {
    std::string message;
    int code = 0;
};
ENGINE_JSON_RECORD(ForgotOutputs, message, code)

// Reply of "/api/user/guest_register".
struct Guest {
    std::string message, user_id, token;
    int code = 0;
};
ENGINE_JSON_RECORD(Guest, message, user_id, token, code)

// Reply of "/api/User/register".
struct newSignUpOutputs {
    std::string message, user_id, token;
    int code = 0;
};
ENGINE_JSON_RECORD(newSignUpOutputs, message, user_id, token, code)

struct BankOutputs {
    std::string message;
    int code = 0;
};
ENGINE_JSON_RECORD(BankOutputs, message, code)

struct UpdateProfileOutputs {
    std::string message;
    int code = 0;
};
ENGINE_JSON_RECORD(UpdateProfileOutputs, message, code)

// Reply of "/api/User/randomBoatUsers".
struct notificationUserList {
    engine::json::List<NotificationUser> List;
    std::string message;
    int code = 0;
};
ENGINE_JSON_RECORD(notificationUserList, List, message, code)

// Reply of "/api/User/getNotifications".
struct ResponseDataNotification {
    std::string message;
    engine::json::List<Notifications> notification;
    int code = 0;
};
ENGINE_JSON_RECORD(ResponseDataNotification, message, notification, code)

// Reply of "/api/User/getTickets".
struct TicketRootObject {
    std::string message;
    engine::json::List<Ticket> tickets;
    int code = 0;
};
ENGINE_JSON_RECORD(TicketRootObject, message, tickets, code)

// Reply of "/api/User/welcome_bonus".
struct WelcomBonusRoot {
    std::string message, today_collected;
    int collected_days = 0;
    engine::json::List<WelcomeBonus> welcome_bonus;
    int code = 0;
};
ENGINE_JSON_RECORD(WelcomBonusRoot, message, today_collected, collected_days, welcome_bonus, code)

}  // namespace Quillnet
