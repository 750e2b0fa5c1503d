#pragma once

// What a test alert of one recipient row takes to the worker: the recipient (for SMTP followed by the mail
// server's settings, password included), the channel, and where the row's test button lives, so the UI thread
// can find the button again when the test has ended. The record is wiped when it goes.

#include "crt/WinTypes.h"
#include "hlengine/DomElement.h"

struct AlertTestRecord {
  static constexpr size_t kRecipientSize = 2048;
  static constexpr size_t kChannelSize = 260;

  AlertTestRecord() = default;
  ~AlertTestRecord();
  AlertTestRecord(const AlertTestRecord&) = delete;
  AlertTestRecord& operator=(const AlertTestRecord&) = delete;

  char16_t recipient[kRecipientSize] = {};
  char16_t channel[kChannelSize] = {};
  // The window and unique id of the row's test button; none when the row has no button.
  HWND window = nullptr;
  UINT testButton = 0;
};

// Fills the record from the row's channel drop-down and recipient and, for SMTP, the mail server's fields of the
// row's window; false when the row lacks the drop-down or the recipient.
bool FillAlertTestRecord(const htmlayout::dom::element& row, AlertTestRecord& record);
