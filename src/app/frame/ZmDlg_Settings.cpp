/*
 * Runs a settings window whose left entries choose what the "contents" frame shows. The state its
 * steps share is the contents page name: the constructor sets it, or the entry marked "cur"
 * supplies it once the document is complete, and RedirectUrl and LoadNamedContents turn it into a
 * "res:" address. Keys arrive in handle_key, which moves between entries, passes focus into the
 * contents frame or clicks the default button by posting clicks, so the page's own commands do the
 * work. Commands and script calls not handled here go on to Zm5_Frame. The host and its engine can
 * be null, so they are checked before use.
 */
#include "app/frame/ZmDlg_Settings.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/base/conditions/GuestAccess.h"
#include "app/base/runtime/CheckedFormat.h"
#include "app/frame/FrameHost.h"
#include "behaviors/controls/CSkinListCtrl.h"
#include "crt/Format.h"
#include "crt/LeadingNumber.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "hlengine/EventTypes.h"
#include "htmlui/ProgramIcons.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/FindFirstMatchingDeep.h"
#include "htmlui/resources/ResLoader.h"
#include "htmlui/resources/UIApp.h"
#include "htmlui/resources/UiResourceModules.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "suite/util/CZemroUtil.h"
#include "win32/Messages.h"
#include "win32/VirtualKeys.h"

namespace {

using htmlayout::dom::element;

constexpr UINT kSettingsWindowFlags = 131;
constexpr UINT kFocusStates = STATE_FOCUS | STATE_TABFOCUS;
constexpr UINT kSandboxSizeString = 740;
constexpr int32_t kLearnMoreElement = 28;
constexpr DWORD kAccountEmailSize = 260;
constexpr UINT kEnterCharacter = 13;
// How far up the focused element is looked for inside a list.
constexpr int kListSearchDepth = 10;
// Index of the page name among a command's tokens, so a command needs at least three tokens to
// have one; with fewer, an empty page is tracked.
constexpr size_t kPageWord = 2;

void TrackDialogPage(const std::u16string& page) {
  if (UIApp* application = UIApp::Current()) {
    application->TrackEvent(0, u"dialog", page.c_str(), u"");
  }
}

bool IsSub(const element& candidate) { return candidate.is_valid() && candidate.test(u".sub"); }

// The next (or previous) sibling that is shown.
element VisibleSibling(const element& from, bool next) {
  // Only the "hidden" attribute is looked at. The result is invalid when no shown sibling is left
  // in that direction, which IsSub then rejects.
  element sibling = next ? from.next_sibling() : from.prev_sibling();
  while (sibling.is_valid() && sibling.get_attribute("hidden") != nullptr) {
    sibling = next ? sibling.next_sibling() : sibling.prev_sibling();
  }
  return sibling;
}

bool IsInsideList(const element& focused) {
  // The focused element itself is level 0, so a depth of 10 covers it and its nine nearest
  // ancestors; a list further out is not found.
  element at = focused;
  for (int level = 0; level < kListSearchDepth && at.is_valid(); ++level, at = at.parent()) {
    if (at.test(u".list")) {
      return true;
    }
  }
  return false;
}

// Controls that take Enter themselves.
bool TakesEnter(UINT type) {
  // CTL_NO and CTL_UNKNOWN belong here too: Enter on an element that is no known control goes to
  // the frame's own key handling, not to HandleEnter.
  return type == CTL_NO || type == CTL_UNKNOWN || type == CTL_EDIT || type == CTL_NUMERIC || type == CTL_PASSWORD;
}

void SetStringAnswer(XCALL_PARAMS& params, std::u16string_view text) {
  const json::value answer(text);
  // `answer` is destroyed on return, so the engine gets its own copy in retval.
  ValueCopy(&params.retval, &answer.raw());
}

}  // namespace

// A null page or scan type becomes an empty string, while a null context type or id keeps the
// value the base already holds. An empty page leaves the choice to the document's own "cur" entry.
ZmDlg_Settings::ZmDlg_Settings(FrameHost* host, LPCWSTR page, LPCWSTR scanType, LPCWSTR contextType, LPCWSTR id)
    : Zm5_Frame(host, kSettingsWindowFlags) {
  frameId = 0;
  const std::u16string firstPage = page != nullptr ? page : u"";
  SetContentsPage(firstPage);
  SetInitPageParams(firstPage, scanType != nullptr ? scanType : u"");
  SetContext(contextType != nullptr ? std::u16string_view(contextType) : std::u16string_view(ContextType()),
             id != nullptr ? std::u16string_view(id) : std::u16string_view(ContextId()));
  // The engine sends an event group only to handlers subscribed to it; without this bit handle_key
  // would not be called.
  subscribed_to |= HANDLE_KEY;
}

void ZmDlg_Settings::OnCommandOk(ZmHtm_Command& command) {
  FrameHost* host = Host();
  // The order matters: the guest check is given the engine, so the host and the engine are tested
  // first. Returning here skips the base's confirmation, which is what keeps the dialog open.
  if (host == nullptr || host->Context().Core() == nullptr ||
      !CheckGuestAccess(host->Context().Core(), host->Context().Util())) {
    return;
  }
  // The unlock is given back only after the base has handled the confirmation.
  ZmHtm_Dialog::OnCommandOk(command);
  ReleaseUnlock();
}

void ZmDlg_Settings::OpenIpmElement28() {
  FrameHost* host = Host();
  if (host == nullptr || host->Context().Core() == nullptr) {
    return;
  }
  std::u16string url;
  BuildIpmRequestUrl(url, kLearnMoreElement);
  host->OpenUrlInBrowser(url);
}

void ZmDlg_Settings::BrowseDir(ZmHtm_Command& command) {
  // The folder choice runs first; the radio group is touched after it returns.
  command.ExecuteEx(nullptr);
  const element source(command.SourceElement());
  const char16_t* radio = source.is_valid() ? source.get_attribute("updateradio") : nullptr;
  element radios = GetElementW(u"snx_radios");
  if (radio != nullptr && radios.is_valid()) {
    // Passing the attribute through _wtoi and back normalises it: " 2" selects "2", and text
    // without a leading number selects "0".
    radios.set_value(json::value(std::u16string_view(crt::FormatW(u"%d", _wtoi(radio)))));
  }
}

bool ZmDlg_Settings::HandleHtmlCommand(ZmHtm_Command& command) {
  const std::u16string* verb = command.GetVerb();
  if (verb == nullptr) {
    return false;
  }
  if (*verb == u"load_page") {
    const std::vector<std::u16string>& tokens = command.Tokens();
    // This branch only records the page and then falls through, so the base still carries out the
    // load. The other verbs are finished here and return true.
    TrackDialogPage(tokens.size() > kPageWord ? tokens[kPageWord] : std::u16string());
  } else if (*verb == u"learn_more") {
    OpenIpmElement28();
    return true;
  } else if (*verb == u"ok") {
    OnCommandOk(command);
    return true;
  } else if (*verb == u"browse_dir") {
    BrowseDir(command);
    return true;
  }
  return Zm5_Frame::HandleHtmlCommand(command);
}

BOOL ZmDlg_Settings::handle_scripting_call(HELEMENT element, XCALL_PARAMS& params) {
  // A null method name is compared as empty text, matches nothing and goes to the frame. The four
  // names below count as handled even without an engine, so the script gets TRUE in that case too.
  const std::string_view method = params.method_name != nullptr ? params.method_name : "";
  FrameHost* host = Host();
  IZemroCore* core = host != nullptr ? host->Context().Core() : nullptr;
  if (method == "IsSoundInstalled") {
    SetStringAnswer(params, core != nullptr && core->IsSoundInstalled() ? u"1" : u"0");
    return TRUE;
  }
  if (method == "DeleteSoundPack") {
    if (core != nullptr) {
      core->DeleteSoundPack();
    }
    return TRUE;
  }
  if (method == "SnxGetSize") {
    AnswerSandboxSize(params, core);
    return TRUE;
  }
  if (method == "RefreshAccountEmail") {
    RefreshAccountEmail(core);
    return TRUE;
  }
  return Zm5_Frame::handle_scripting_call(element, params);
}

void ZmDlg_Settings::AnswerSandboxSize(XCALL_PARAMS& params, IZemroCore* core) {
  DWORD size = 0;
  if (core != nullptr) {
    core->GetSandboxSize(0, &size);
  }
  SetStringAnswer(params, FormatCheckedW(htmlui::LanguageString(kSandboxSizeString), static_cast<int>(size)));
}

void ZmDlg_Settings::RefreshAccountEmail(IZemroCore* core) {
  element field = GetElementW(u"account_email");
  if (core == nullptr || !field.is_valid()) {
    return;
  }
  std::array<char16_t, kAccountEmailSize> email{};
  // GetPropertyString returns 0 for success; on any other result the field keeps its text. The
  // last array element is then forced to zero, so the view built from the buffer ends inside it,
  // after 259 characters at most.
  if (core->GetPropertyString(settings_keys::kAccountEmail, email.data(), kAccountEmailSize) == 0) {
    email.back() = u'\0';
    field.set_value(json::value(std::u16string_view(email.data())));
  }
}

bool ZmDlg_Settings::RedirectUrl(const NMHL_LOAD_DATA& request, std::u16string& replacement) {
  // Other resource types, other frames and an empty page name keep their own address. For
  // frame#contents a page named X is replaced by "res:X", whatever source the markup gave.
  if (request.dataType != HLRT_DATA_HTML || ContentsPage().empty()) {
    return false;
  }
  const element principal(request.principal);
  if (!principal.is_valid() || !principal.test(u"frame#contents")) {
    return false;
  }
  replacement = u"res:" + ContentsPage();
  return true;
}

LRESULT ZmDlg_Settings::OnDocumentComplete(UINT uid) {
  // A window opened on a named page shows that page's entry as the current one, not the markup's own.
  if (!ContentsPage().empty()) {
    MarkContentsPageTask();
  }
  // The search comes after MarkContentsPageTask so that it finds the entry of the page the window
  // was opened on. When no page was named, the entry found supplies it, and that must happen
  // before LoadNamedContents reads it.
  element current = FindFirstMatchingDeep(GetRootElement(), u".sub[cur]");
  if (current.is_valid()) {
    TakeContentsPageFrom(current);
    TrackDialogPage(ContentsPage());
    current.set_state(kFocusStates);
  }
  if (!IsModal()) {
    ShowWindowIcons();
  }
  LoadNamedContents();
  return Zm5_Frame::OnDocumentComplete(uid);
}

// The engine loads only frames that name a source: a contents frame without one gets the named page here, when the
// resources hold it (a missing page would wait on the remote cache).
void ZmDlg_Settings::LoadNamedContents() {
  const element contents = GetElementW(u"contents");
  // A frame that already has children is loaded, and one with a "src" is loaded by the engine
  // through RedirectUrl; loading again would repeat that work.
  if (ContentsPage().empty() || !contents.is_valid() || contents.children_count() != 0 ||
      contents.get_attribute("src") != nullptr) {
    return;
  }
  if (ResLoader((u"res:" + ContentsPage()).c_str(), HLRT_DATA_HTML, nullptr).HasContent()) {
    LoadContentsPage(ContentsPage());
  }
}

void ZmDlg_Settings::TakeContentsPageFrom(const element& current) {
  // A page given by the opener wins over the one in the markup.
  if (!ContentsPage().empty()) {
    return;
  }
  const char16_t* command = current.get_attribute("zm_command");
  const std::u16string_view text = command != nullptr ? command : u"";
  const size_t colon = text.rfind(u':');
  const std::u16string_view page = colon == std::u16string_view::npos ? text : text.substr(colon + 1);
  // The page is what follows the last colon: "a:b:page" gives "page". Without a colon `page` is
  // the whole text, the sizes are equal and the name stays empty; text ending in a colon gives an
  // empty name as well.
  SetContentsPage(!page.empty() && page.size() < text.size() ? page : std::u16string_view());
}

void ZmDlg_Settings::ShowWindowIcons() {
  const FrameHost* host = Host();
  if (host == nullptr || m_hWnd == nullptr) {
    return;
  }
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(host->Icons().ForSize(ICON_BIG)));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(host->Icons().ForSize(ICON_SMALL)));
}

// The tests run from the specific to the general, and a key none of them takes goes to the frame.
// Up and Down are consumed whether or not the move succeeds, and so is an Enter handed to
// HandleEnter. The two Tab cases do their work inside the condition and consume the key only when
// the helper returns true.
BOOL ZmDlg_Settings::handle_key(HELEMENT element, KEY_PARAMS& params) {
  const htmlayout::dom::element target(params.target);
  if (params.cmd == KEY_DOWN && (params.key_code == VK_DOWN || params.key_code == VK_UP)) {
    MoveBetweenSubPages(target, params.key_code == VK_DOWN);
    return TRUE;
  }
  if (params.cmd == KEY_DOWN && params.key_code == VK_TAB && (params.alt_state & CONTROL_KEY_PRESSED) != 0 &&
      SwitchSubPage((params.alt_state & SHIFT_KEY_PRESSED) != 0)) {
    return TRUE;
  }
  if (params.cmd == KEY_DOWN && params.key_code == VK_TAB && (params.alt_state & CONTROL_KEY_PRESSED) == 0 &&
      GiveTabToContents(target)) {
    return TRUE;
  }
  if (params.cmd == KEY_CHAR && params.key_code == kEnterCharacter && target.is_valid() &&
      !TakesEnter(target.get_ctl_type())) {
    HandleEnter(target);
    return TRUE;
  }
  return Zm5_Frame::handle_key(element, params);
}

bool ZmDlg_Settings::MoveBetweenSubPages(const element& focused, bool down) {
  if (!IsSub(focused)) {
    return false;
  }
  element sibling = VisibleSibling(focused, down);
  if (!IsSub(sibling)) {
    return false;
  }
  sibling.set_attribute("cur", u"");
  // The click is posted, so the entry's command runs after this key event has been handled.
  sibling.post_event(BUTTON_CLICK);
  return true;
}

bool ZmDlg_Settings::SwitchSubPage(bool backwards) {
  const element root = GetRootElement();
  element current = FindFirstMatchingDeep(root, u".sub[cur]");
  if (!current.is_valid()) {
    return false;
  }
  element target = backwards ? current.prev_sibling() : current.next_sibling();
  // Past either end the move wraps round. With entries A, B, C and C current, going forward finds
  // no ".sub" sibling and takes the first match, A; going backwards from A takes the ".sub" that
  // is the last child of its parent.
  if (!IsSub(target)) {
    target = FindFirstMatchingDeep(root, backwards ? u".sub:nth-last-child(1)" : u".sub");
  }
  current.remove_attribute("cur");
  if (target.is_valid()) {
    target.post_event(BUTTON_CLICK);
  }
  return true;
}

bool ZmDlg_Settings::GiveTabToContents(const element& focused) {
  const element contents = GetElementW(u"contents");
  if (!contents.is_valid() || !focused.is_valid()) {
    return false;
  }
  const element parent = focused.parent();
  const element grandparent = parent.is_valid() ? parent.parent() : element();
  // Tab leaves the left column only when the focused element is a child or grandchild of
  // ".task_bar"; from deeper down or elsewhere the frame handles Tab.
  const bool inTaskBar =
      (parent.is_valid() && parent.test(u".task_bar")) || (grandparent.is_valid() && grandparent.test(u".task_bar"));
  if (!inTaskBar) {
    return false;
  }
  element first = FindFirstMatchingDeep(contents, u":focusable");
  if (first.is_valid()) {
    first.set_state(kFocusStates);
  }
  // Tab counts as handled even if the contents frame has nothing focusable; the focus then stays
  // where it is.
  return true;
}

bool ZmDlg_Settings::HandleEnter(const element& target) {
  const element defaultButton = FindFirstMatchingDeep(GetRootElement(), u"button[default_button]");
  if (!defaultButton.is_valid()) {
    return false;
  }
  const element focused = FindFirstMatchingDeep(GetRootElement(), u":focus");
  const element examined = focused.is_valid() ? focused : target;
  const UINT type = examined.get_ctl_type();
  const bool listLike = IsInsideList(examined) || type == CTL_BUTTON || type == CTL_SELECT_SINGLE;
  // Lists, buttons and single selects keep Enter from reaching the default button, except when the
  // element is a ".sub" entry. So Enter on an entry that is a button clicks the default button,
  // while Enter on another button does not.
  if (listLike && !IsSub(examined)) {
    return false;
  }
  defaultButton.post_event(BUTTON_CLICK);
  return true;
}
