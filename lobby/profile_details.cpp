// The bank, crypto and KYC forms' prefill, called at the end of the settings load.
#include "lobby/profile.h"

namespace Quillnet {

// The forms are not on the home screen yet: their prefill (bank, then crypto, then KYC) goes here.
void Profile::PrefillDetailsForms() {}

}  // namespace Quillnet
