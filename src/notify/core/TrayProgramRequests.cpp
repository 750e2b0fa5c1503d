/*
 * Passes requests from the program's threads on to the command sink or the host and returns their
 * result as the message's answer. Pointers are checked before they are read, and what an
 * unreadable one answers differs between the handlers.
 */
#include "notify/core/TrayProgramRequests.h"

#include <string>

#include "crt/UiThread.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/RecordSender.h"
#include "notify/core/TrayRequestRecords.h"
#include "notify/core/ZmPopupEventHandler.h"

namespace {

constexpr LRESULT kUnreadable = -1;

bool Readable(LPARAM record) { return record != 0 && notify::RecordComesFromThisProcess(); }

}  // namespace

LRESULT TrayProgramRequests::RunCommandText(LPARAM text) {
  crt::ExpectUiThread(__func__);
  if (!Readable(text)) {
    return 0;
  }
  // The command runs from a copy, so it does not depend on the sender's buffer while it runs. The
  // text must end with a zero.
  const std::u16string command = reinterpret_cast<LPCWSTR>(text);
  // An empty command gives 0 without reaching the sink.
  return !command.empty() && sink_.RunTrayCommandOn(command, nullptr) ? 1 : 0;
}

LRESULT TrayProgramRequests::FixUnprotected() {
  crt::ExpectUiThread(__func__);
  sink_.RunTrayCommand(u"app:fix_unprotected", 0);
  return 0;
}

LRESULT TrayProgramRequests::LoadLanguage(LPARAM language) {
  crt::ExpectUiThread(__func__);
  return host_.LoadLanguageResources(static_cast<int32_t>(language)) ? 1 : 0;
}

LRESULT TrayProgramRequests::AskSettingsPassword(LPARAM record) {
  crt::ExpectUiThread(__func__);
  if (!Readable(record)) {
    return 0;
  }
  const auto& request = *reinterpret_cast<const TrayPasswordRequest*>(record);
  if (request.answer == nullptr) {
    return 0;
  }
  // The gate receives the sender's answer cell by reference, so the cell must stay valid until
  // this call returns.
  return host_.AskSettingsPassword(*request.answer, request.area, request.remember != 0, request.quiet != 0);
}

LRESULT TrayProgramRequests::AskConsent(LPARAM record) {
  crt::ExpectUiThread(__func__);
  // A null record is let through on purpose, because the host has its own answer for a missing
  // request. Only a pointer from another process is refused.
  if (record != 0 && !notify::RecordComesFromThisProcess()) {
    return kUnreadable;
  }
  return host_.AskConsentOnSecureDesktop(reinterpret_cast<ZmConsentRequest*>(record));
}

LRESULT TrayProgramRequests::StartRemoteAssistanceViewer() {
  crt::ExpectUiThread(__func__);
  return host_.StartRemoteAssistanceViewer();
}

LRESULT TrayProgramRequests::ShowUiExtensionEvent(WPARAM event, LPARAM handler) {
  crt::ExpectUiThread(__func__);
  // The event and the handler arrive in one message, so the process check made for the handler
  // covers both; the event needs only its own null test.
  if (event == 0 || !Readable(handler)) {
    return kUnreadable;
  }
  return host_.ShowUiExtensionEvent(reinterpret_cast<const void*>(event),
                                    *reinterpret_cast<ZmPopupEventHandler*>(handler));
}
