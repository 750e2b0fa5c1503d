#pragma once

// The e-mail address a submission report is signed with: remembered from the last report, else the sender
// the alert mails go out with.

#include <string>

namespace settings {

std::u16string StoredSubmitEmail();
void StoreSubmitEmail(const std::u16string& address);

}  // namespace settings
