#pragma once

// A yes/no question for the consent dialog: the caller fills it, the dialog answers in `result`.

#include <cstdint>
#include <string>

#include "crt/WinTypes.h"

class ZmAppContext;

// Kinds: the engine's authorization requests (0 to 3), the settings-password prompt and switching a shield off.
inline constexpr int32_t kConsentSettingsPassword = 4;
inline constexpr int32_t kConsentShieldOff = 5;

// Answers.
inline constexpr int32_t kConsentNo = 0;
inline constexpr int32_t kConsentYes = 1;
inline constexpr int32_t kConsentWrongPassword = 2;

struct ZmConsentRequest {
  int32_t reserved = 0;
  int32_t kind = 0;
  int32_t result = kConsentNo;
  // Whom the question is asked for; the dialog does not read it.
  std::u16string requester;
  // Inserted into the message of the password prompt and of switching a shield off.
  std::u16string argument;
  // The page; null for the consent page.
  LPCWSTR resource = nullptr;
  // Checks the password a page asks for; without it no password is accepted.
  ZmAppContext* application = nullptr;
};
