#pragma once

// The records that travel by pointer with the tray window's dialog messages. They are objects of this
// process: the tray reads them only when the message came from one of its threads.

#include <cstdint>
#include <string>

#include "crt/WinTypes.h"

// Which dialog a dialog request asks for.
inline constexpr uint32_t kTrayDialogPlain = 1;
inline constexpr uint32_t kTrayDialogAlert = 2;
inline constexpr uint32_t kTrayDialogRemoteContent = 3;
inline constexpr uint32_t kTrayDialogFirewallQuestion = 4;
inline constexpr uint32_t kTrayDialogNetworkDetected = 5;
inline constexpr uint32_t kTrayDialogAlertOther = 6;

// A dialog to run on a page (sent; it lives until the send returns). The values are the dialog's construction
// values in their order (numbers or pointers, as the dialog of that kind takes them): `first` and `second` for
// every kind but the plain one, `third` for alert and remote-content dialogs (a byte for the latter), `fourth`
// for remote-content dialogs only.
struct TrayDialogRequest {
  uint32_t kind = 0;
  LPCWSTR page = nullptr;
  BYTE modal = 0;
  INT_PTR first = 0;
  INT_PTR second = 0;
  INT_PTR third = 0;
  INT_PTR fourth = 0;
};

// A count-down dialog on an HTML text (posted, so the tray frees what the flags say: the text with
// delete[], the record with delete; or sent by a caller that waits for its answer, freeing nothing).
struct CountDownDialogRequest {
  int32_t reserved = 0;
  int32_t dialogId = 0;
  char16_t* html = nullptr;
  int32_t flags = 0;
  int32_t countDownButton = 0;
  int32_t countDownSeconds = 0;
  BYTE freeHtml = 0;
  BYTE freeRecord = 0;
  // Sent instead, by a caller that waits: the dialog's result, and its result text when a cell is given.
  int32_t result = 0;
  std::u16string* resultText = nullptr;
};

// An alert dialog on a page (sent): the alert dialog's first, third and second construction values in that
// order.
struct TrayAlertDialogRequest {
  LPCWSTR page = nullptr;
  INT_PTR first = 0;
  INT_PTR third = 0;
  INT_PTR second = 0;
};

// The firewall's question (sent): its first and second construction values.
struct TrayFirewallQuestionRequest {
  INT_PTR first = 0;
  INT_PTR second = 0;
};

// A detected network (sent): the dialog's first and second construction values; `result` gets its result.
struct TrayNetworkDetectedRequest {
  INT_PTR first = 0;
  INT_PTR second = 0;
  INT_PTR result = 0;
};

// The settings-password gate (sent): `answer` gets the gate's answer; the flags are passed on.
struct TrayPasswordRequest {
  int32_t* answer = nullptr;
  int32_t area = 0;
  BYTE remember = 0;
  BYTE quiet = 0;
};
