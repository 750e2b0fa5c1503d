/*
 * Runs a modal dialog around a scan on a second thread. OnInitDialog starts the worker with the
 * shared context; the worker reports by messages whose pointers the handlers take over, and the
 * dialog passes file names to the main window and results to the sink. Cancelling only raises a
 * flag in the context, and the message about the worker's end joins the thread and closes the
 * dialog.
 */
#include "chest/ui/CkdwChestScanDlg.h"

#include <array>
#include <utility>

#include "chest/ui/ChestDialogTemplates.h"
#include "chest/ui/ChestScanWorker.h"
#include "chest/ui/ChestWindowMessages.h"
#include "comctl/DialogTemplates.h"
#include "gdi/Text.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/CDC.h"
#include "mfc/CDataExchange.h"
#include "win32/MessageQueue.h"

namespace {

constexpr UINT kStartingString = 4020;
constexpr size_t kShownPathLength = 260;

}  // namespace

BEGIN_MESSAGE_MAP(CkdwChestScanDlg, CDialog)
ON_MESSAGE(kChestScanFileMessage, OnScanFile)
ON_MESSAGE(kChestScanResultMessage, OnScanResult)
ON_MESSAGE(kChestScanEndedMessage, OnScanEnded)
END_MESSAGE_MAP()

CkdwChestScanDlg::CkdwChestScanDlg(std::shared_ptr<ChestScanContext> context, HWND mainWindow, ResultSink onResult)
    : CDialog(kChestScanTemplate, nullptr),
      context_(std::move(context)),
      mainWindow_(mainWindow),
      onResult_(std::move(onResult)) {
  const HMODULE language = htmlui::ResourceModules().language.Module();
  if (language == nullptr) {
    return;
  }
  RegisterChestScanTemplate(language);
  if (auto description = comctl::FindDialogTemplate(language, kChestScanTemplate)) {
    InitModalIndirect(std::move(*description));
    hasTemplate_ = true;
  }
}

// Destroying a std::thread that is still joinable terminates the process, so a worker whose end
// was never handled is joined here.
CkdwChestScanDlg::~CkdwChestScanDlg() { StopWorker(); }

INT_PTR CkdwChestScanDlg::DoModal() { return hasTemplate_ ? CDialog::DoModal() : -1; }

void CkdwChestScanDlg::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kChestScanFileField, field_);
}

BOOL CkdwChestScanDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  field_.SetReadOnly(TRUE);
  const std::u16string starting = htmlui::LanguageString(kStartingString);
  field_.SetWindowText(starting.c_str());
  SendWaitText(starting);
  // Both fields are set before the thread starts, since the worker shares this context. Clearing
  // the flag lets a context that was cancelled once serve another scan.
  context_->cancel = false;
  context_->dialog = GetSafeHwnd();
  worker_ = std::thread(ChestScanWorker, context_);
  return TRUE;
}

// Escape, the close box and the button only ask: the dialog ends when the worker says it has ended.
void CkdwChestScanDlg::OnCancel() {
  if (worker_.joinable()) {
    context_->cancel = true;
  } else {
    CDialog::OnCancel();
  }
}

LRESULT CkdwChestScanDlg::OnScanFile(WPARAM, LPARAM path) {
  // The message hands over a heap string, which is freed here once both uses are done.
  const std::unique_ptr<std::u16string> owned(reinterpret_cast<std::u16string*>(path));
  SendWaitText(*owned);
  ShowCurrentFile(*owned);
  return 0;
}

LRESULT CkdwChestScanDlg::OnScanResult(WPARAM, LPARAM result) {
  const std::unique_ptr<ChestScanResult> owned(reinterpret_cast<ChestScanResult*>(result));
  if (onResult_) {
    onResult_(*owned);
  }
  return 0;
}

LRESULT CkdwChestScanDlg::OnScanEnded(WPARAM, LPARAM) {
  StopWorker();
  // The base version is called directly to close the dialog, so DoModal answers IDCANCEL even
  // after a scan that ran to its end.
  CDialog::OnCancel();
  return 0;
}

// The worker posts its results before it ends, so they are all in the queue ahead of its end.
void CkdwChestScanDlg::StopWorker() {
  if (!worker_.joinable()) {
    return;
  }
  context_->cancel = true;
  worker_.join();
  // Cleared only after the join, when the worker can no longer be using the window handle.
  context_->dialog = nullptr;
}

void CkdwChestScanDlg::ShowCurrentFile(const std::u16string& path) {
  // The buffer is zeroed and one longer than the copied part, because copy adds no terminator. A
  // path of 300 characters is cut to its first 260 before it is shortened to the field's width in
  // pixels.
  std::array<WCHAR, kShownPathLength + 1> shown{};
  path.copy(shown.data(), kShownPathLength);
  RECT area{};
  field_.GetRect(&area);
  if (CDC* dc = field_.GetDC()) {
    PathCompactPathW(dc->GetSafeHdc(), shown.data(), static_cast<UINT>(area.right - area.left));
    field_.ReleaseDC(dc);
  }
  field_.SetWindowText(shown.data());
}

void CkdwChestScanDlg::SendWaitText(const std::u16string& text) const {
  if (mainWindow_ != nullptr) {
    // Sent, not posted: the text belongs to the caller and is only sure to live until this call
    // returns.
    SendMessageW(mainWindow_, ChestWaitMessage(), kChestWaitStatus, reinterpret_cast<LPARAM>(text.c_str()));
  }
}
