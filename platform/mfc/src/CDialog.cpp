/*
 * Runs dialogs built from templates, modal or modeless. DoModal disables the owner, creates the
 * window hidden and pumps messages until EndDialog clears continueModal_, while Create makes the
 * window and returns. Both go through CreateDialogWindow, which makes the controls before it sends
 * WM_INITDIALOG, so that OnInitDialog can load data into them.
 */
#include "mfc/CDialog.h"

#include <utility>

#include "comctl/Edit.h"
#include "mfc/AfxResources.h"
#include "mfc/CWinApp.h"
#include "mfc/CWinThread.h"
#include "mfc/DialogInitHook.h"

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

}  // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
ON_MESSAGE(WM_GETFONT, HandleGetFont)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDHelp(templateId), m_pParentWnd(parent) {}

HWND CDialog::ModalOwner() const {
  CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  HWND owner = parent ? parent->m_hWnd : nullptr;
  // A parent may be a child window, but the top-level window above it is the one to own the popup
  // and be disabled.
  return owner ? GetAncestor(owner, GA_ROOT) : nullptr;
}

void CDialog::InitModalIndirect(comctl::DialogTemplate description) { indirect_ = std::move(description); }

std::optional<comctl::DialogTemplate> CDialog::FindTemplate() const {
  // A description given to InitModalIndirect wins; then the resource module is searched, and last
  // the instance's own module.
  if (indirect_) {
    return indirect_;
  }
  if (auto found = comctl::FindDialogTemplate(AfxGetResourceHandle(), m_nIDHelp)) {
    return found;
  }
  return comctl::FindDialogTemplate(AfxGetInstanceHandle(), m_nIDHelp);
}

BOOL CDialog::CreateEmpty(HWND owner) {
  return CreateEx(WS_EX_DLGMODALFRAME, u"#32770", u"", kDialogStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, owner, nullptr);
}

// The frame's own WM_SIZE comes at its creation, before any control exists, as at home.
BOOL CDialog::CreateFromTemplate(const comctl::DialogTemplate& description, HWND owner) {
  // The same object can be created more than once, and Attach refuses a new font while the old one
  // is held.
  font_.DeleteObject();
  font_.Attach(comctl::CreateDialogFont(description));
  const auto font = static_cast<HFONT>(font_.m_hObject);
  const SIZE units = comctl::DialogBaseUnits(font);
  const RECT frame = comctl::DialogFrameRect(description, units, owner);
  // Shown once initialised: by Create, or by the modal loop when it first goes idle.
  if (!CreateEx(description.exStyle, u"#32770", description.caption.c_str(), description.style & ~WS_VISIBLE,
                frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, owner, nullptr)) {
    return FALSE;
  }
  if (font != nullptr) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  if (!comctl::CreateDialogItems(m_hWnd, description, units, font)) {
    // The frame exists by now, so a failure among the controls has to take it down again.
    DestroyWindow();
    return FALSE;
  }
  return TRUE;
}

// The first enabled tab stop, its text selected when it is an edit; the dialog itself without one.
void CDialog::FocusFirstTabStop(HWND window) {
  HWND first = nullptr;
  for (HWND child = ::GetWindow(window, GW_CHILD); child != nullptr && first == nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    const auto style = static_cast<DWORD>(::GetWindowLongW(child, GWL_STYLE));
    if ((style & WS_TABSTOP) && !(style & WS_DISABLED)) {
      first = child;
    }
  }
  // With no enabled tab stop the first child of any kind gets the focus, and the dialog itself
  // only when it has no children.
  if (first == nullptr) {
    first = ::GetWindow(window, GW_CHILD) ? ::GetWindow(window, GW_CHILD) : window;
  }
  ::SetFocus(first);
  if (first != window && (::SendMessageW(first, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)) {
    ::SendMessageW(first, EM_SETSEL, 0, -1);
  }
}

BOOL CDialog::CreateDialogWindow(HWND owner, bool modeless) {
  const auto description = FindTemplate();
  // A modeless dialog is shown only when its template asks for it, as CreateDialog does at home.
  const bool visible = modeless && (!description || (description->style & WS_VISIBLE));
  if (!(description ? CreateFromTemplate(*description, owner) : CreateEmpty(owner))) {
    return FALSE;
  }
  // OnInitDialog may destroy the window, so the handle is copied first, and both the copy and
  // m_hWnd are tested before each later use. A FALSE answer from it means it has set the focus
  // itself.
  HWND window = m_hWnd;
  if (SendMessage(WM_INITDIALOG, 0, 0) && ::IsWindow(window) && m_hWnd) {
    FocusFirstTabStop(window);
  }
  if (visible && ::IsWindow(window) && m_hWnd) {
    ShowWindow(SW_SHOW);
  }
  return TRUE;
}

INT_PTR CDialog::DoModal() {
  HWND owner = ModalOwner();
  // An owner that was already disabled, for example by an outer modal dialog, must stay disabled
  // afterwards.
  bool enableOwnerAfter = owner && ::IsWindowEnabled(owner);
  if (enableOwnerAfter) {
    ::EnableWindow(owner, FALSE);
  }
  // Set before creation, because OnInitDialog may call EndDialog, which reads modal_ and clears
  // continueModal_; the loop is then skipped. The -1 is what DoModal returns if creation fails.
  modal_ = true;
  continueModal_ = true;
  modalResult_ = -1;
  if (CreateDialogWindow(owner, false) && continueModal_) {
    RunModalLoop();
  }
  modal_ = false;
  continueModal_ = false;
  // The owner is enabled before the dialog is hidden; otherwise the system could activate some
  // other application's window.
  if (enableOwnerAfter) {
    ::EnableWindow(owner, TRUE);
  }
  if (m_hWnd) {
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  }
  if (owner && ::IsWindow(owner)) {
    ::SetActiveWindow(owner);
  }
  // Read before DestroyWindow, so that handlers run by the destruction cannot change the value
  // returned.
  int result = modalResult_;
  DestroyWindow();
  return result;
}

int CDialog::RunModalLoop() {
  bool idle = true;
  bool showOnIdle = !(GetStyle() & WS_VISIBLE);
  bool hooksPending = true;
  LONG idleCount = 0;
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  MSG message;
  // Each turn does idle work while the queue is empty, then pumps one message, waiting for it if
  // need be.
  while (continueModal_) {
    while (idle && continueModal_ && !PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
      if (showOnIdle) {
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
        showOnIdle = false;
      }
      // The hooks run once, after the dialog is shown. They may post messages or end the dialog,
      // so the loop conditions are tested again before other idle work.
      if (hooksPending) {
        hooksPending = false;
        mfc::testing::RunDialogInitHooks(*this, m_nIDHelp);
        continue;
      }
      // The count is 0 only on the first pass of an idle period, so the owner is told once for
      // each.
      if (owner && idleCount == 0) {
        ::SendMessageW(owner, WM_ENTERIDLE, static_cast<WPARAM>(MSGF_DIALOGBOX), reinterpret_cast<LPARAM>(m_hWnd));
      }
      // Handlers see counts 0, 1, 2 and so on for as long as they ask for more; a zero answer ends
      // idle work and lets the pump block.
      if (!SendMessage(WM_KICKIDLE, static_cast<WPARAM>(MSGF_DIALOGBOX), idleCount++)) {
        idle = false;
      }
    }
    if (!continueModal_) {
      break;
    }
    int quitCode = 0;
    if (!PumpModalMessage(message, quitCode)) {
      // WM_QUIT ends the dialog and goes on to the loop outside.
      PostQuitMessage(quitCode);
      continueModal_ = false;
      // DoModal ignores this value and returns modalResult_, which is still -1 unless EndDialog
      // has set it.
      return -1;
    }
    CWinThread* thread = AfxGetThread();
    // Messages the thread does not count as idle ones leave the flag alone, so they do not start
    // another round of idle work.
    if (!thread || thread->IsIdleMessage(&message)) {
      idle = true;
      idleCount = 0;
    }
  }
  return modalResult_;
}

// The thread's own pump serves the loop, so an application's PumpMessage and PreTranslateMessage see
// the dialog's messages too, as at home.
bool CDialog::PumpModalMessage(MSG& message, int& quitCode) {
  if (CWinThread* thread = AfxGetThread()) {
    bool goOn = thread->PumpMessage();
    // The caller needs the message after dispatch for its idle test, so it is copied out of the
    // thread.
    message = thread->m_msgCur;
    quitCode = static_cast<int>(message.wParam);
    return goOn;
  }
  if (!GetMessageW(&message, nullptr, 0, 0)) {
    quitCode = static_cast<int>(message.wParam);
    return false;
  }
  if (message.message != WM_KICKIDLE && !WalkPreTranslateTree(m_hWnd, &message)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return true;
}

void CDialog::EndModalLoop(int result) {
  modalResult_ = result;
  // The loop may be blocked waiting for a message and would not notice the flag, so WM_NULL wakes
  // it. A second call only replaces the result.
  if (continueModal_) {
    continueModal_ = false;
    PostMessage(WM_NULL);
  }
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_nIDHelp = templateId;
  m_pParentWnd = parent;
  // With modal_ false, EndDialog hides the window instead of ending a loop.
  modal_ = false;
  continueModal_ = false;
  return CreateDialogWindow(parent ? parent->m_hWnd : nullptr, true);
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // A failed exchange leaves the dialog open, with the focus placed by CDataExchange::Fail.
  if (UpdateData(TRUE)) {
    EndDialog(IDOK);
  }
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int result) {
  if (modal_) {
    EndModalLoop(result);
  } else {
    // A modeless window is only hidden here and still exists; destroying it is left to other code.
    modalResult_ = result;
    ShowWindow(SW_HIDE);
  }
}

BOOL CDialog::PreTranslateMessage(MSG* message) {
  bool keyboard = message->message >= WM_KEYFIRST && message->message <= WM_KEYLAST;
  bool mouse = message->message >= WM_MOUSEFIRST && message->message <= WM_MOUSELAST;
  // Only keyboard and mouse messages for the dialog or its descendants go further; the rest take
  // the normal dispatch path.
  if (!m_hWnd || !(keyboard || mouse) || (message->hwnd != m_hWnd && !::IsChild(m_hWnd, message->hwnd))) {
    return FALSE;
  }
  // The dialog-box message filter runs before the dialog's own keyboard handling, as the home
  // platform's hook does inside IsDialogMessage.
  CWinThread* thread = AfxGetThread();
  if (thread && thread->ProcessMessageFilter(MSGF_DIALOGBOX, message)) {
    return TRUE;
  }
  return IsDialogMessageW(m_hWnd, message);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

LRESULT CDialog::HandleGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(font_.m_hObject); }
