/*
 * Parses a command text and carries it out at the place its first token names. The constructor
 * parses at once: aliases are replaced, then the text is either kept whole as a sequence or has
 * its parameter list cut off and the rest split into target, verb and arguments. ExecuteEx picks a
 * route by the target. Most routes end in ReportCompletion, which may destroy the command when it
 * is a step of a sequence, so a route works out its result before reporting and touches no member
 * afterwards.
 */
#include "htmlui/commands/ZmHtm_Command.h"

#include <algorithm>
#include <array>

#include "crt/Utf.h"
#include "hlengine/ElementApi.h"
#include "hlengine/EventApi.h"
#include "hlengine/WindowApi.h"
#include "htmlui/ZmApp.h"
#include "htmlui/commands/CommandAliases.h"
#include "htmlui/commands/CommandTracking.h"
#include "htmlui/commands/HtmlCommandReceiver.h"
#include "htmlui/commands/Invoker.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/elements/FindFirstMatchingDeep.h"
#include "htmlui/elements/StringSplitting.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "mfc/CWnd.h"
#include "win32/Recorders.h"
#include "win32/Window.h"

namespace {

constexpr WCHAR kQuote = u'`';
constexpr UINT kBodySearchDepth = 100;
constexpr UINT kPopupSearchDepth = 10;

constexpr std::array<std::u16string_view, 8> kTargets = {
    u"app", u"frame", u"behavior", u"shell_exec", u"child_window", u"click_button", u"this_window", u"vps"};

bool IsTargetWord(std::u16string_view word) {
  return std::find(kTargets.begin(), kTargets.end(), word) != kTargets.end();
}

bool IsSequenceText(std::u16string_view text) { return text.size() > 2 && text.front() == u'{' && text.back() == u'}'; }

void RemoveLineFeedsAndTabs(std::u16string& text) {
  std::erase_if(text, [](char16_t unit) { return unit == u'\n' || unit == u'\t'; });
}

HELEMENT ClosestWithin(HELEMENT element, const char16_t* selector, UINT depth) {
  HELEMENT found = nullptr;
  if (element == nullptr || HTMLayoutSelectParentW(element, selector, depth, &found) != HLDOM_OK) {
    return nullptr;
  }
  return found;
}

// Outside text goes into a quoted selector value: quotes and backslashes are escaped.
std::u16string QuotedSelectorValue(std::u16string_view text) {
  std::u16string escaped;
  for (const char16_t unit : text) {
    if (unit == u'"' || unit == u'\\') {
      escaped += u'\\';
    }
    escaped += unit;
  }
  return escaped;
}

std::u16string UrlInText(std::u16string_view text) {
  size_t start = text.find(u"http:");
  if (start == std::u16string_view::npos) {
    start = text.find(u"https:");
  }
  return start == std::u16string_view::npos ? std::u16string() : std::u16string(text.substr(start));
}

// The widget is looked up from the nearest body above the source element, so it need not enclose
// the source. An object whose window does not exist gives null, so a caller can send messages to
// whatever it gets.
CWnd* ChildWindowObject(HELEMENT source, std::u16string_view widgetType) {
  HELEMENT body = ClosestWithin(source, u"body", kBodySearchDepth);
  if (body == nullptr) {
    return nullptr;
  }
  const std::u16string selector = u"widget[type=\"" + QuotedSelectorValue(widgetType) + u"\"]";
  const htmlayout::dom::element widget = htmlayout::dom::element(body).find_first(selector.c_str());
  if (!widget.is_valid()) {
    return nullptr;
  }
  auto* object = static_cast<CWnd*>(GetElementObject(widget));
  return object != nullptr && object->GetSafeHwnd() != nullptr ? object : nullptr;
}

// The state check matters for a menu laid out as part of the page: it is not shown as a popup and
// therefore stays.
void HideEnclosingPopup(HELEMENT source) {
  HELEMENT popup = ClosestWithin(source, u"menu,popup", kPopupSearchDepth);
  UINT state = 0;
  if (popup != nullptr && HTMLayoutGetElementState(popup, &state) == HLDOM_OK && (state & STATE_POPUP) != 0) {
    HTMLayoutHidePopup(popup);
  }
}

ZmHtm_Base* MainHtmlWindow(CWnd* mainWindow) { return dynamic_cast<ZmHtm_Base*>(mainWindow); }

}  // namespace

ZmHtm_Command::ZmHtm_Command(std::u16string_view text, HELEMENT sourceElement, ZmHtm_Base* htmlWindow)
    : Command(text), sourceElement_(sourceElement), htmlWindow_(htmlWindow) {
  window_ = htmlWindow != nullptr ? htmlWindow->GetHwnd() : GetElementRootHwndOf(sourceElement);
  Parse();
}

void ZmHtm_Command::ApplyAliases(std::u16string& text) { htmlui::ApplyCommandAliases(text); }

void ZmHtm_Command::Parse() {
  // Aliases come first because the text they put in is then examined like the rest, for braces as
  // well as for a parameter list.
  ApplyAliases(text_);
  if (IsSequenceText(text_)) {
    RemoveLineFeedsAndTabs(text_);
    isSequence_ = true;
    return;
  }
  // The list goes before the split, so a colon inside a parameter does not start a new token.
  // "app:start_scan:quick(task=1)" leaves the parameter task with "1" and the tokens app,
  // start_scan and quick.
  CutParameterList();
  SplitStringQuoted(kQuote, true, u":", text_, tokens_);
  InsertTarget();
}

bool ZmHtm_Command::CutParameterList() {
  if (text_.empty() || text_.back() != u')') {
    return false;
  }
  // The last opening parenthesis starts the list, so a parameter value cannot contain one.
  const size_t open = text_.rfind(u'(');
  if (open == std::u16string::npos) {
    return false;
  }
  ParseParams(std::u16string_view(text_).substr(open + 1, text_.size() - open - 2));
  text_.resize(open);
  return true;
}

void ZmHtm_Command::ParseParams(std::u16string_view parameterText) {
  std::vector<std::u16string> pieces;
  SplitStringQuoted(kQuote, true, u",", parameterText, pieces);
  for (const std::u16string& piece : pieces) {
    std::vector<std::u16string> parts;
    SplitStringQuoted(kQuote, true, u"=", piece, parts);
    if (parts.empty()) {
      continue;
    }
    // Only an exact name=value pair has a value: "flag" and "a=b=c" are stored as flag and a with
    // empty texts. A repeated name keeps its last value.
    parameters_[parts[0]] = parts.size() == 2 ? parts[1] : std::u16string();
  }
}

// Makes the first token of a non-empty list a target, so that the verb is at index 1:
// "load_page:page_scan" becomes frame, load_page, page_scan, and "help" becomes app, help. A
// target word standing alone is left as it is and therefore has no verb.
void ZmHtm_Command::InsertTarget() {
  if (tokens_.empty()) {
    return;
  }
  if (tokens_.front() == u"load_page") {
    tokens_.insert(tokens_.begin(), u"frame");
  } else if (!IsTargetWord(tokens_.front())) {
    tokens_.insert(tokens_.begin(), u"app");
  }
}

const std::u16string* ZmHtm_Command::GetVerb() const { return HasSecondToken() ? &tokens_[1] : nullptr; }

std::u16string ZmHtm_Command::GetVerbText() const {
  const std::u16string* verb = GetVerb();
  return verb != nullptr ? *verb : std::u16string();
}

std::u16string ZmHtm_Command::GetParam(std::u16string_view name) const { return parameters_.Get(name); }

void ZmHtm_Command::SetSequenceStep(int sequenceId, Invoker* sequencer) {
  sequenceId_ = sequenceId;
  sequencer_ = sequencer;
}

bool ZmHtm_Command::Execute(HWND window) { return ExecuteEx(window); }

// False means that no route took the command or that the chosen one did not handle it. The
// behavior, click_button and this_window routes also need a usable window; without it the command
// falls through to false.
bool ZmHtm_Command::ExecuteEx(HWND window, bool query, BYTE* answer) {
  if (isSequence_) {
    return RunSequence(window);
  }
  if (!HasSecondToken()) {
    return false;
  }
  const std::u16string& target = tokens_[0];
  if (target == u"frame") {
    return RunFrame();
  }
  if (target == u"app") {
    return RunApp(window);
  }
  if (target == u"shell_exec") {
    return RunShellExec(window);
  }
  if (target == u"behavior" && IsWindow(window_)) {
    return RunBehavior();
  }
  if (target == u"child_window") {
    return RunChildWindow(window, query, answer);
  }
  if (target == u"click_button" && window != nullptr && IsWindowEnabled(window)) {
    return RunClickButton(window);
  }
  if (target == u"this_window" && tokens_[1] == u"redraw" && window != nullptr) {
    return RunRedraw(window);
  }
  if (target == u"vps" && !ComesFromRemoteDocument()) {
    return RunHelper(window);
  }
  return false;
}

bool ZmHtm_Command::RunSequence(HWND window) {
  // The steps do not run here: the text is queued together with its window and source, and true
  // says only that the sequence was taken.
  if (ZmApp* app = GetZmApp()) {
    app->Post(text_.c_str(), window, sourceElement_, htmlWindow_);
  }
  return true;
}

bool ZmHtm_Command::RunFrame() {
  CWnd* mainWindow = AfxGetMainWnd();
  ZmHtm_Base* mainHtml = MainHtmlWindow(mainWindow);
  const bool handled = mainHtml != nullptr && mainHtml->HandleHtmlCommand(*this);
  if (mainWindow != nullptr && mainWindow->GetSafeHwnd() != nullptr) {
    ReportCompletion(mainWindow->GetSafeHwnd());
  }
  return handled;
}

bool ZmHtm_Command::RunApp(HWND window) {
  ZmApp* app = GetZmApp();
  const bool handled = app != nullptr && app->runCommand(*this);
  ReportCompletion(window);
  return handled;
}

bool ZmHtm_Command::RunShellExec(HWND window) {
  // The address is taken from text_ and not from the tokens, where the split at colons has broken
  // it up.
  const std::u16string url = UrlInText(text_);
  if (url.empty()) {
    ReportCompletion(window);
    return false;
  }
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  if (ZmApp* app = GetZmApp()) {
    app->OpenUrl(url.c_str());
  }
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  ReportCompletion(window);
  return true;
}

// No completion is reported on this route; a receiver that runs a step can reach the queue through
// Sequencer() and SequenceId().
bool ZmHtm_Command::RunBehavior() {
  ZmApp* app = GetZmApp();
  if (app == nullptr) {
    return false;
  }
  const std::string name = crt::Utf16ToUtf8(tokens_[1]);
  auto* receiver = dynamic_cast<htmlui::HtmlCommandReceiver*>(
      app->FindBehavior(name.c_str(), htmlayout::dom::element::root_element(window_)));
  return receiver != nullptr && receiver->OnHtmCommand(*this);
}

bool ZmHtm_Command::RunChildWindow(HWND window, bool query, BYTE* answer) {
  CWnd* child = ChildWindowObject(sourceElement_, tokens_[1]);
  if (child != nullptr && tokens_.size() >= 3) {
    // The word points into this command's token. That holds for the receiver because SendMessage
    // returns only after the message has been handled; a posted message could outlive the token.
    const auto word = reinterpret_cast<WPARAM>(tokens_[2].c_str());
    if (query) {
      child->SendMessage(WM_ZM_CHILD_WINDOW_QUERY, word, reinterpret_cast<LPARAM>(answer));
    } else {
      HideEnclosingPopup(sourceElement_);
      child->SendMessage(WM_ZM_CHILD_WINDOW_COMMAND, word, 0);
    }
  }
  ReportCompletion(window);
  return true;
}

bool ZmHtm_Command::RunClickButton(HWND window) {
  const htmlayout::dom::element root = htmlayout::dom::element::root_element(window);
  const htmlayout::dom::element button = FindFirstMatchingDeep(root, tokens_[1]);
  if (button.is_valid()) {
    BOOL handled = FALSE;
    HTMLayoutSendEvent(button, BUTTON_CLICK, button, 0, &handled);
  }
  // A click may have closed this window, so after one the next step is given no window; the handle
  // is passed on only when no button was found.
  ReportCompletion(button.is_valid() ? nullptr : window);
  return true;
}

bool ZmHtm_Command::RunRedraw(HWND window) {
  HTMLayoutUpdateWindow(window);
  ReportCompletion(window);
  return true;
}

bool ZmHtm_Command::RunHelper(HWND window) {
  if (ZmApp* app = GetZmApp()) {
    app->RunHelperCommand(*this);
  }
  ReportCompletion(window);
  return true;
}

bool ZmHtm_Command::ComesFromRemoteDocument() const {
  HELEMENT parent = nullptr;
  if (!sourceElement_.is_valid() || HTMLayoutGetParentElement(sourceElement_, &parent) != HLDOM_OK) {
    return false;
  }
  // Depth 0 searches all the way up to the root, beginning at the parent, so the source element
  // itself does not count.
  return ClosestWithin(parent, u"frame.ipm_frame, #remote_content", 0) != nullptr;
}

void ZmHtm_Command::ReportCompletion(HWND nextWindow) {
  if (sequenceId_ != -1 && sequencer_ != nullptr) {
    // GetVerbText makes a copy that lives until the call ends, so the verb stays readable even
    // when the queue destroys this command meanwhile.
    sequencer_->Finished(sequenceId_, GetVerbText(), nextWindow);
  }
}

void ZmHtm_Command::Track(ZmHtm_Base* window) const {
  // Single steps are left out, but a sequence text passes and is reported as a whole.
  if (sequenceId_ != -1 && !isSequence_) {
    return;
  }
  ZmApp* app = GetZmApp();
  if (app == nullptr) {
    return;
  }
  CWnd* mainWindow = AfxGetMainWnd();
  ZmHtm_Base* mainHtml = MainHtmlWindow(mainWindow);
  const std::u16string verb = GetVerbText();
  const std::u16string pageUrl = window != nullptr ? window->GetPageUrl(nullptr) : std::u16string();
  htmlui::CommandTrackingFacts facts;
  facts.commandText = text_;
  facts.verb = verb;
  facts.element = sourceElement_;
  facts.window = window != nullptr ? window->GetHwnd() : nullptr;
  facts.pageUrl = pageUrl;
  facts.mainWindow =
      mainHtml != nullptr ? mainHtml->GetHwnd() : (mainWindow != nullptr ? mainWindow->GetSafeHwnd() : nullptr);
  app->TrackHtmlCommand(facts);
}

void ZmHtm_Command::UpdateEnabledState() {
  // The byte stays 0 unless a handler sets it, so an item nobody answers for is disabled. In the
  // calls below the first state argument holds the bits to set, the second those to clear.
  BYTE available = 0;
  ExecuteEx(nullptr, true, &available);
  if (!sourceElement_.is_valid()) {
    return;
  }
  if (available != 0) {
    HTMLayoutSetElementState(sourceElement_, 0, STATE_DISABLED, TRUE);
  } else {
    HTMLayoutSetElementState(sourceElement_, STATE_DISABLED, 0, TRUE);
  }
}
