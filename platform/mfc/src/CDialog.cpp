#include "mfc/CDialog.h"

#include "mfc/CWinThread.h"

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

}  // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDHelp(templateId), m_pParentWnd(parent) {}

HWND CDialog::ModalOwner() const {
  CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  HWND owner = parent ? parent->m_hWnd : nullptr;
  return owner ? GetAncestor(owner, GA_ROOT) : nullptr;
}

BOOL CDialog::CreateDialogWindow(HWND owner, bool visible) {
  if (!CreateEx(WS_EX_DLGMODALFRAME, u"#32770", u"", kDialogStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                CW_USEDEFAULT, owner, nullptr)) {
    return FALSE;
  }
  HWND window = m_hWnd;
  if (SendMessage(WM_INITDIALOG, 0, 0) && ::IsWindow(window) && m_hWnd) {
    ::SetFocus(::GetWindow(window, GW_CHILD) ? ::GetWindow(window, GW_CHILD) : window);
  }
  if (visible && ::IsWindow(window) && m_hWnd) {
    ShowWindow(SW_SHOW);
  }
  return TRUE;
}

INT_PTR CDialog::DoModal() {
  HWND owner = ModalOwner();
  bool enableOwnerAfter = owner && ::IsWindowEnabled(owner);
  if (enableOwnerAfter) {
    ::EnableWindow(owner, FALSE);
  }
  modal_ = true;
  continueModal_ = true;
  modalResult_ = -1;
  if (CreateDialogWindow(owner, false) && continueModal_) {
    RunModalLoop();
  }
  modal_ = false;
  continueModal_ = false;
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
  int result = modalResult_;
  DestroyWindow();
  return result;
}

int CDialog::RunModalLoop() {
  bool idle = true;
  bool showOnIdle = !(GetStyle() & WS_VISIBLE);
  LONG idleCount = 0;
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  MSG message;
  while (continueModal_) {
    while (idle && continueModal_ && !PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
      if (showOnIdle) {
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
        showOnIdle = false;
      }
      if (owner && idleCount == 0) {
        ::SendMessageW(owner, WM_ENTERIDLE, static_cast<WPARAM>(MSGF_DIALOGBOX), reinterpret_cast<LPARAM>(m_hWnd));
      }
      if (!SendMessage(WM_KICKIDLE, static_cast<WPARAM>(MSGF_DIALOGBOX), idleCount++)) {
        idle = false;
      }
    }
    if (!continueModal_) {
      break;
    }
    if (!GetMessageW(&message, nullptr, 0, 0)) {
      // WM_QUIT ends the dialog and goes on to the loop outside.
      PostQuitMessage(static_cast<int>(message.wParam));
      continueModal_ = false;
      return -1;
    }
    CWinThread* thread = AfxGetThread();
    bool taken = thread && (thread->ProcessMessageFilter(MSGF_DIALOGBOX, &message) ||
                            thread->PreTranslateMessage(&message));
    if (!taken && message.message != WM_KICKIDLE) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (!thread || thread->IsIdleMessage(&message)) {
      idle = true;
      idleCount = 0;
    }
  }
  return modalResult_;
}

void CDialog::EndModalLoop(int result) {
  modalResult_ = result;
  if (continueModal_) {
    continueModal_ = false;
    PostMessage(WM_NULL);
  }
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_nIDHelp = templateId;
  m_pParentWnd = parent;
  modal_ = false;
  continueModal_ = false;
  return CreateDialogWindow(parent ? parent->m_hWnd : nullptr, true);
}

BOOL CDialog::OnInitDialog() { return TRUE; }

void CDialog::OnOK() { EndDialog(IDOK); }

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int result) {
  if (modal_) {
    EndModalLoop(result);
  } else {
    modalResult_ = result;
    ShowWindow(SW_HIDE);
  }
}

BOOL CDialog::PreTranslateMessage(MSG* message) {
  if (message->message >= WM_KEYFIRST && message->message <= WM_KEYLAST && m_hWnd) {
    bool ownMessage = message->hwnd == m_hWnd || ::IsChild(m_hWnd, message->hwnd);
    bool dialogKey = message->message == WM_KEYDOWN && (message->wParam == VK_ESCAPE || message->wParam == VK_RETURN);
    if (ownMessage && dialogKey) {
      return IsDialogMessageW(m_hWnd, message);
    }
  }
  return FALSE;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }
