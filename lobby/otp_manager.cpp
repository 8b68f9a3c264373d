/*
 * Publishes the component through Instance on awake and empties its input fields on request,
 * skipping handles that point at nothing.
 */
#include "lobby/otp_manager.h"

namespace Quillnet {

void OtpDetails::Clear() {
    if (auto* f = MobileInputfield.get()) f->setText("");
    if (auto* f = OTPCodeInputfield.get()) f->setText("");
}

void ForgotDetails::Clear() {
    if (auto* f = MobileInputfield.get()) f->setText("");
}

void OtpManager::awake() { Instance = this; }

void OtpManager::ClearOTPDetails() {
    ForgotDetial.Clear();
    OtpDetail.Clear();
}

}  // namespace Quillnet
