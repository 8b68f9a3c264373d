#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/input_field.h"
#include "lobby/records/account_records.h"

namespace Quillnet {

// The OTP panel's inputs.
struct OtpDetails {
    engine::Handle<engine::InputField> MobileInputfield;
    engine::Handle<engine::InputField> OTPCodeInputfield;
    void Clear();
};

// The forgotten-password panel's input.
struct ForgotDetails {
    engine::Handle<engine::InputField> MobileInputfield;
    void Clear();
};

// Holds the OTP step's inputs and the last send-OTP reply for the account screen.
class OtpManager : public engine::Component {
public:
    // The holder made last (no duplicate check and no keep-alive: one lives on the login scene).
    static inline engine::Handle<OtpManager> Instance;

    OtpOutputs OtpOutput;
    OtpDetails OtpDetail;
    ForgotOutputs ForgotOutput;  // no request fills it
    ForgotDetails ForgotDetial;

    // Empties the forgotten-password input, then the OTP inputs.
    void ClearOTPDetails();

protected:
    void awake() override;
};

}  // namespace Quillnet
