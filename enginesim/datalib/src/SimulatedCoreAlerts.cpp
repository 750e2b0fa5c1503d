/*
 * Answers a test-alert request from the engine's stored state instead of sending anything. The
 * state supplies the result code, and one particular code also brings an explanation, which is
 * converted to UTF-16 and cut to the caller's buffer. The journal text is built before the
 * arguments are checked, with the recipient reduced to its first line.
 */
#include <string>

#include "CallText.h"
#include "EngineState.h"
#include "EngineStore.h"
#include "SimulatedCore.h"
#include "SimulatedEngine.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"

namespace enginesim {

namespace {

constexpr DWORD kAlertExplained = 0x7FFF4011;

// The recipient's first line: the address. The lines after it carry the mail server's settings, password
// included, which no journal may hold.
std::string RecipientAddress(LPCWSTR recipient) {
  const std::string text = CallText(recipient);
  // Without a line break find gives npos, and substr then keeps the whole text.
  return text.substr(0, text.find('\n'));
}

// The size counts UTF-16 units with the terminator included: with size 4, "alert" is stored as
// "ale" plus the zero.
void CopyCut(const std::string& utf8, LPWSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) {
    return;
  }
  // The check above keeps size - 1 from wrapping around at zero.
  const std::u16string text = crt::Utf8ToUtf16(utf8).substr(0, size - 1);
  text.copy(buffer, text.size());
  buffer[text.size()] = u'\0';
}

}  // namespace

DWORD SimulatedCore::SendTestAlert(LPCWSTR channel, LPCWSTR recipient, LPWSTR message, DWORD size) {
  return engine_.Call("SendTestAlert",
                      CallText(channel) + ", " + RecipientAddress(recipient) + ", " + std::to_string(size),
                      [&]() -> DWORD {
                        if (channel == nullptr || recipient == nullptr) {
                          return ERROR_INVALID_PARAMETER;
                        }
                        const auto result = static_cast<DWORD>(StateValue(engine_, kStateTestAlertResult, 0));
                        // With other results the caller's buffer is left untouched, so it holds
                        // nothing to read.
                        if (result == kAlertExplained) {
                          std::string explanation;
                          ReadEntry(engine_, kStateSection, kStateTestAlertMessage, explanation);
                          CopyCut(explanation, message, size);
                        }
                        return result;
                      });
}

}  // namespace enginesim
