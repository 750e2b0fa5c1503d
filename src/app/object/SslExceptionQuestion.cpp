#include "app/object/SslExceptionQuestion.h"

#include "app/dialogs/alert/SslExceptionRecord.h"
#include "notify/alerts/FirewallAlertHost.h"
#include "notify/core/TrayRequestRecords.h"
#include "win32/MessageQueue.h"

namespace {

constexpr UINT kTrayShowDialog = 0x83F6;
constexpr INT_PTR kSslAlertKind = 8;

}  // namespace

// The engine's values are 32 bits wide: here they carry the sizes and the storable flag, while the addresses of
// the certificate, its chain and the location cannot travel in them and stay null.
void AskSslExceptionViaTray(HWND trayWindow, SslQuestion& question) {
  if (trayWindow == nullptr) {
    return;
  }
  SslExceptionRecord record;
  record.certificateSize = question.value2;
  record.chainSize = question.value4;
  record.exceptionStorable = static_cast<int32_t>(question.value7);
  record.problems = question.problems.c_str();
  TrayDialogRequest request;
  request.kind = kTrayDialogAlertOther;
  request.page = u"IDR_HTM_DIALOG_SSL_SECURITY_EXCEPTION";
  request.modal = 1;
  request.first = kSslAlertKind;
  request.second = reinterpret_cast<INT_PTR>(&record);
  SendMessageW(trayWindow, kTrayShowDialog, 0, reinterpret_cast<LPARAM>(&request));
  question.answer = record.answer;
  question.remember = record.remember;
}
