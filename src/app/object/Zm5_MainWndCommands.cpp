// The main window's own command words, its "load_page" and the rating offer. Words it does not know go to the
// developer words while the UI value "developer" is set, then to the frame.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/base/conditions/UiAvailability.h"
#include "app/base/conditions/UiConditions.h"
#include "app/base/runtime/UiStats.h"
#include "app/base/texts/EditionTexts.h"
#include "app/object/AppUiConditions.h"
#include "app/object/DeveloperVerbs.h"
#include "app/object/InterstitialParam.h"
#include "app/object/RunningApp.h"
#include "app/object/Zm5_App.h"
#include "app/object/Zm5_MainWnd.h"
#include "htmlui/commands/ParamMap.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_DlgRemoteContent.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "suite/util/CZemroUtil.h"
#include "win32/Window.h"

namespace {

constexpr char16_t kStorePage[] = u"page_appstore";
constexpr char16_t kStatusPage[] = u"page_status";
constexpr int32_t kLikeThisAppElement = 14;
constexpr UINT kPopupBelowAnchor = 2;

// The argument at that index of the command (0 the target, 1 the verb); empty when it has none.
std::u16string Argument(const ZmHtm_Command& command, size_t index) {
  const std::vector<std::u16string>& tokens = command.Tokens();
  // For "load_page:page_status" the tokens are the target, the verb and the page, so index 2 gives
  // "page_status" and index 3, not below the size of 3, gives an empty text.
  return index < tokens.size() ? tokens[index] : std::u16string();
}

// Tells a missing argument from one that is given but empty; Argument answers both with an empty
// text.
bool HasArgument(const ZmHtm_Command& command, size_t index) { return index < command.Tokens().size(); }

}  // namespace

bool Zm5_MainWnd::HandleHtmlCommand(ZmHtm_Command& command) {
  const std::u16string* verb = command.GetVerb();
  // A command without a verb is refused at once and does not reach the frame.
  if (verb == nullptr) {
    return false;
  }
  if (RunMainVerb(*verb, command)) {
    return true;
  }
  // An empty optional means the word was not taken here, and the frame is asked next. A false
  // inside it is a real answer: it is returned as it is and the frame is not asked.
  if (const std::optional<bool> answer = DeveloperVerbs(*this).Run(*verb, command)) {
    return *answer;
  }
  return Zm5_Frame::HandleHtmlCommand(command);
}

// True means the word is known, not that something happened: "load_tab" on a hidden window does
// nothing but still counts as handled, so neither the developer words nor the frame see it.
bool Zm5_MainWnd::RunMainVerb(const std::u16string& verb, ZmHtm_Command& command) {
  using Handler = void (*)(Zm5_MainWnd&, ZmHtm_Command&);
  // The lambdas capture nothing, so they convert to plain function pointers and get the window as
  // an argument. Keep the array size equal to the number of entries: a size too large would leave
  // entries with an empty word and a null handler, which an empty verb would match.
  // "menubar_expanded" has an empty handler, so the word ends here.
  static constexpr std::array<std::pair<std::u16string_view, Handler>, 11> kVerbs = {{
      {u"settings", [](Zm5_MainWnd& window, ZmHtm_Command& c) { window.OpenSettingsDialog(c); }},
      {u"sound_settings",
       [](Zm5_MainWnd& window, ZmHtm_Command&) {
         if (ZmAppContext* context = RunningApp()) {
           context->Util().ShowSoundControlPanel(window.GetHwnd());
         }
       }},
      {u"close", [](Zm5_MainWnd& window, ZmHtm_Command& c) { window.OnCommandClose(c); }},
      {u"minimize", [](Zm5_MainWnd& window, ZmHtm_Command& c) { window.OnCommandMinimize(c); }},
      {u"like_this_app", [](Zm5_MainWnd& window, ZmHtm_Command&) { window.ShowLikeThisAppOffer(); }},
      {u"load_tab", [](Zm5_MainWnd& window, ZmHtm_Command& c) { window.LoadTab(c); }},
      {u"myzemro_box", [](Zm5_MainWnd& window, ZmHtm_Command& c) { window.ShowMyZemroBox(c); }},
      {u"upgrade_offer", [](Zm5_MainWnd& window, ZmHtm_Command& c) { window.OpenUpgradeOffer(c); }},
      {u"open_interstitial", [](Zm5_MainWnd& window, ZmHtm_Command& c) { window.OpenInterstitial(c); }},
      {u"menubar_expanded", [](Zm5_MainWnd&, ZmHtm_Command&) {}},
      {u"load_overview", [](Zm5_MainWnd& window, ZmHtm_Command& c) { window.LoadOverview(c); }},
  }};
  for (const auto& [word, handler] : kVerbs) {
    if (verb == word) {
      handler(*this, command);
      return true;
    }
  }
  return false;
}

void Zm5_MainWnd::LoadTab(ZmHtm_Command& command) {
  // The window must be enabled as well as visible, so a tab is not changed while the window is
  // disabled. The page in argument 3 may be missing and is then passed on empty. The load is not
  // forced, so a page that does not differ is not loaded again.
  if (m_hWnd != nullptr && IsWindowVisible() && IsWindowEnabled() && HasArgument(command, 2)) {
    ShowTab(Argument(command, 2), Argument(command, 3), false);
  }
}

void Zm5_MainWnd::ShowMyZemroBox(ZmHtm_Command& command) {
  // The source element is only a condition: the popup is placed by the fixed element
  // "myzemro_anchor", not by the element that sent the command.
  if (command.SourceElement() == nullptr) {
    return;
  }
  htmlayout::dom::element box = GetElementW(u"myzemro_context");
  const htmlayout::dom::element anchor = GetElementW(u"myzemro_anchor");
  if (box.is_valid()) {
    box.show_popup(anchor, kPopupBelowAnchor);
  }
}

// The store page is loaded here rather than through a command text made of the arguments, so an argument can add
// no words or named parameters to it.
void Zm5_MainWnd::OpenUpgradeOffer(ZmHtm_Command& command) {
  if (!HasArgument(command, 2)) {
    return;
  }
  // Set before the page is shown, because a hidden window is opened through ShowAndActivate and
  // the flag makes that show load the page again. Argument 2 becomes init parameter 1, which
  // InitIpmUrl reads on the store page: "14" is turned into the address of element 14, while a
  // text that is no number is used as the address itself.
  m_forceLoad = true;
  ShowContentsPage(kStorePage, {}, Argument(command, 2), u"");
}

void Zm5_MainWnd::OpenInterstitial(ZmHtm_Command& command) {
  if (!HasArgument(command, 3)) {
    return;
  }
  // Without an engine the parameter is not stored here, but the store still opens. Argument 3 also
  // travels as init parameter 2, which InitIpmUrl stores when the page asks for its address.
  if (IZemroCore* core = RunningEngineCore()) {
    StoreInterstitialParam(*core, Argument(command, 3));
  }
  m_forceLoad = true;
  ShowContentsPage(kStorePage, {}, Argument(command, 2), Argument(command, 3));
}

void Zm5_MainWnd::LoadOverview(ZmHtm_Command&) {
  IZemroCore* core = RunningEngineCore();
  // In the Workplace edition the command does nothing. When the engine is not there, the edition
  // is unknown and the status page is shown.
  if (core == nullptr || core->GetEdition() != kEditionWorkplace) {
    ShowContentsPage(kStatusPage, {}, u"", u"");
  }
}

void Zm5_MainWnd::ShowLikeThisAppOffer() {
  // Counted before the address is built, so a click counts even when no offer can be shown.
  IncrementUiCounter(UiCounter::kLikeThisAppClicked);
  std::u16string url;
  if (BuildIpmRequestUrl(url, kLikeThisAppElement) != 0) {
    return;
  }
  const std::u16string title = GetEditionDisplayName(GetEditionCode(kInstalledEdition, RunningEngineCore()));
  // Both strings are locals that outlive the modal run, so the pointers given to the dialog stay
  // valid until it closes.
  ZmHtm_DlgRemoteContent offer(url.c_str(), title.c_str(), false, kWindowFlags, -1);
  offer.DoModalPage(u"IDR_HTM_DIALOG_NAG_SCREEN");
}

void Zm5_MainWnd::LoadContents(ZmHtm_Command& command) {
  const ZmHtm_Command::Parameters& named = command.Params();
  // A named page wins over the one in position 2, and only this form passes arguments to the page.
  // The init parameters come from positions 3 and 4 in both forms: "load_page:page_appstore:14"
  // gives "14" as the first and an empty second.
  if (named.Has(u"page")) {
    ShowContentsPage(named.Get(u"page"), named, Argument(command, 3), Argument(command, 4));
  } else {
    ShowContentsPage(Argument(command, 2), {}, Argument(command, 3), Argument(command, 4));
  }
}

void Zm5_MainWnd::ShowContentsPage(const std::u16string& page, const ParamMap& arguments,
                                   const std::u16string& initParam1, const std::u16string& initParam2) {
  // Leaves before the arguments and init parameters are replaced, so a command without a page does
  // not disturb those of the page on show.
  if (page.empty()) {
    return;
  }
  // Arguments and init parameters must be in place before the load, since the page's scripts may
  // ask for them while it is set up. Empty ones are written too, so values from an earlier command
  // do not carry over.
  ReplaceArgs(page, arguments);
  SetInitPageParams(initParam1, initParam2);
  if (m_hWnd == nullptr || !IsWindowVisible()) {
    // Noted before ShowAndActivate, which may make the window; afterwards the handle no longer
    // tells a new window from one that was merely hidden.
    const bool made = m_hWnd == nullptr;
    m_currentTab.clear();
    SetContentsPage(page);
    // Drops the close time kept for the page reset, as this show has a page of its own.
    m_closedTick = 0;
    // The user-interface password may be refused, in which case a window that was not there is
    // still missing; hence the second look at the handle below.
    ShowAndActivate();
    // A new window's document may complete before its contents frame has loaded (the contents then keep the
    // frame's first page): once the contents are there, the page asked for replaces it.
    if (made && m_hWnd != nullptr && HasLoadedContents()) {
      ShowTab(u"", page, true);
    }
    return;
  }
  // Forced, so the same page is loaded again when only its arguments or init parameters are new.
  ShowTab(u"", page, true);
  if (Zm5_App* app = RunningApp()) {
    ApplyAvailabilityResult(GetElementW(u"dust_ranger_item"),
                            EvaluateUiCondition(u"dustranger_enabled", AppUiConditions(*app, *app)));
  }
  // A minimised window still counts as visible, so it takes this path and has to be restored after
  // the page is loaded.
  if (IsIconic()) {
    ShowWindow(SW_SHOWNORMAL);
  }
}
