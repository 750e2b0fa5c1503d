/*
 * Answers script calls from a page by looking the method name up in a table and running the
 * function found there. AnswerScriptingCall wraps the engine's parameters in a Call, the functions
 * read their texts through TextArgument, and Answer writes the result back. A function's return
 * value tells only whether the call was taken: most wrong arguments still give true and leave the
 * result untouched.
 */
#include "htmlui/commands/HtmlScriptingMethods.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "crt/Utf.h"
#include "hlengine/Value.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "htmlui/resources/BrowserResourcePaths.h"
#include "htmlui/resources/UIApp.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "utilities/SystemFacts.h"
#include "win32/WindowStyles.h"

namespace htmlui {

namespace {

// Holds references and a view into the engine's parameters, so it must not outlive the call.
struct Call {
  ZmHtm_Base& window;
  HELEMENT caller;
  std::span<const VALUE> arguments;
  VALUE& result;
};

// The value passed in is often a temporary that goes away after this line, so its content is
// copied into the engine's result.
void Answer(Call& call, const json::value& value) { ValueCopy(&call.result, &value.raw()); }

std::optional<std::u16string> TextArgument(const Call& call, size_t index) {
  // A number is not converted to text: it gives nothing, just as a missing argument does. An empty
  // string still counts as a text.
  if (index >= call.arguments.size() || call.arguments[index].t != T_STRING) {
    return std::nullopt;
  }
  return json::value::from(call.arguments[index]).get_string();
}

bool SendZmCommand(Call& call) {
  const std::optional<std::u16string> text = TextArgument(call, 0);
  if (text && !text->empty()) {
    // A call without a calling element is put down to the page's root, so the command has a source
    // either way.
    const htmlayout::dom::element source =
        call.caller != nullptr ? htmlayout::dom::element(call.caller) : call.window.GetRootElement();
    ZmHtm_Command command(*text, source, nullptr);
    // Same order as DispatchHtmlCommand, the window first and Execute as the fallback, but Track
    // is not called here.
    if (!call.window.HandleHtmlCommand(command)) {
      command.Execute(call.window.GetHwnd());
    }
  }
  return true;
}

bool GetArg(Call& call) {
  std::optional<std::u16string> page;
  std::optional<std::u16string> name;
  // One argument is the name alone; with two, the page comes first and the name second. Any other
  // count is refused with false.
  if (call.arguments.size() == 1) {
    name = TextArgument(call, 0);
  } else if (call.arguments.size() == 2) {
    page = TextArgument(call, 0);
    name = TextArgument(call, 1);
  } else {
    return false;
  }
  if (!name || (call.arguments.size() == 2 && !page)) {
    return true;
  }
  // An argument that is not set comes back as an empty text, so the script gets a string whenever
  // its own arguments were texts.
  Answer(call, json::value(call.window.GetArg(*name, page ? &*page : nullptr).value_or(std::u16string())));
  return true;
}

bool SetHtml(Call& call) {
  const std::optional<std::u16string> id = TextArgument(call, 0);
  const std::optional<std::u16string> html = TextArgument(call, 1);
  if (id && html) {
    htmlayout::dom::element target = call.window.GetElementW(*id);
    if (target.is_valid()) {
      // set_html takes UTF-8, while script texts are UTF-16. An unknown id changes nothing and the
      // call still counts as answered.
      target.set_html(crt::Utf16ToUtf8(*html));
    }
  }
  return true;
}

// A number names one of the loader's texts; the argument itself stands when there is no such text.
bool InitIPMUrl(Call& call) {
  const std::optional<std::u16string> text = TextArgument(call, 0);
  if (!text) {
    return true;
  }
  std::u16string loaded;
  UIApp* app = UIApp::Current();
  // "12" asks the loader for text 12; if that yields nothing, or no application object exists,
  // `loaded` stays empty and "12" itself is answered. A text that is not a number goes back
  // unchanged.
  if (const auto number = kdw::common_ui::ParseDecimalNumber(*text); number && app != nullptr) {
    app->GetResourceLoader()->LoadById(*number, loaded);
  }
  Answer(call, json::value(loaded.empty() ? *text : loaded));
  return true;
}

bool UpdateUi(Call& call) {
  call.window.ApplyEnableShowWhen(nullptr, 1);
  return true;
}

bool SaveValue(Call& call) {
  const std::optional<std::u16string> id = TextArgument(call, 0);
  // A missing or non-text id leaves the element invalid, which ends in the same silent no-op as an
  // id the page does not have.
  const htmlayout::dom::element bound = id ? call.window.GetElementW(*id) : htmlayout::dom::element();
  if (bound.is_valid()) {
    call.window.SaveBoundValue(bound, 0);
  }
  return true;
}

// The settings frame's window flags: frameless, sizable, with a region.
constexpr UINT kOpenedDialogFlags = kDialogFrameless | kDialogSizable | kDialogRegionToo;

bool OpenDialog(Call& call) {
  const std::optional<std::u16string> page = TextArgument(call, 0);
  const std::optional<std::u16string> start = TextArgument(call, 1);
  // The second argument may be left out and then counts as empty, but one that is present and not
  // a text keeps the dialog from opening.
  if (!page || (call.arguments.size() > 1 && !start)) {
    return true;
  }
  ZmHtm_Dialog dialog(kOpenedDialogFlags);
  const INT_PTR result = dialog.DoModalPageWithParams(*page, false, start.value_or(u"").c_str(), u"", u"");
  // The script gets its answer after the dialog call has returned. A result other than these two
  // leaves the script's value as it was.
  if (result == IDOK) {
    Answer(call, json::value(std::u16string_view(u"OK")));
  } else if (result == IDCANCEL) {
    Answer(call, json::value(std::u16string_view(u"CANCEL")));
  }
  return true;
}

using Method = std::function<bool(Call&)>;

// A method without arguments that answers the value the function reads.
template <typename Read>
Method Answering(Read read) {
  return [read](Call& call) {
    Answer(call, json::value(read(call.window)));
    return true;
  };
}

// Built on the first call and kept from then on. The keys are views of string literals, so they
// stay valid, and a lookup is case-sensitive.
const std::unordered_map<std::string_view, Method>& Methods() {
  static const std::unordered_map<std::string_view, Method> methods = {
      {"OsVersion",
       Answering([](const ZmHtm_Base&) { return std::u16string_view(IsWindows7OrLater() ? u"Win7" : u"belowWin7"); })},
      {"SendZmCommand", SendZmCommand},
      {"GetArg", GetArg},
      {"InitIPMUrl", InitIPMUrl},
      {"GetInitPageParam1",
       Answering([](const ZmHtm_Base& window) { return std::u16string_view(window.InitPageParam1()); })},
      {"GetInitPageParam2",
       Answering([](const ZmHtm_Base& window) { return std::u16string_view(window.InitPageParam2()); })},
      {"GetContextType", Answering([](const ZmHtm_Base& window) { return std::u16string_view(window.ContextType()); })},
      {"GetContextID", Answering([](const ZmHtm_Base& window) { return std::u16string_view(window.ContextId()); })},
      {"IsDisabledAnimation", Answering([](const ZmHtm_Base&) { return IsAnimationDisabled(); })},
      {"Is64bitPlatform", Answering([](const ZmHtm_Base&) { return std::u16string_view(IsWow64() ? u"1" : u"0"); })},
      {"SetHtml", SetHtml},
      {"UpdateUI", UpdateUi},
      {"SaveValue", SaveValue},
      {"OpenDialog", OpenDialog},
  };
  return methods;
}

}  // namespace

bool AnswerScriptingCall(ZmHtm_Base& window, HELEMENT caller, XCALL_PARAMS& params) {
  // The lookup turns the name into a string_view, which must not be made from a null pointer.
  if (params.method_name == nullptr) {
    return false;
  }
  const auto method = Methods().find(params.method_name);
  if (method == Methods().end()) {
    return false;
  }
  Call call{window, caller, std::span<const VALUE>(params.argv, params.argc), params.retval};
  return method->second(call);
}

}  // namespace htmlui
