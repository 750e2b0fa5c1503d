/*
 * Adds the account portal's three script functions to the general bridge and runs them against the
 * engine, the host and the tray window. ExecuteFunction first matches the name, then checks that
 * the main frame shows an account host's page, and only then dispatches. Pairing is the only one
 * of the three that writes an answer into the results; the other two act without one. Page
 * arguments are read through helpers that turn missing or mistyped entries into empty text.
 */
#include "browser/ZmChromiumAccountWndOwner.h"

#include <array>
#include <string>

#include "browser/client/AccountWindowHost.h"
#include "browser/client/IsAccountHostAddress.h"
#include "browser/client/ZmChromiumAccountWnd.h"
#include "browser/render/ListJsonText.h"
#include "crt/CodePages.h"
#include "crt/Utf.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/ZmAppContext.h"
#include "notify/core/TrayWindowMessages.h"

namespace {

constexpr DWORD kInvalidParameter = 87;
// The engine service is not reachable.
constexpr DWORD kEngineUnreachable = 1753;
// Counted in characters, not bytes, with room for the terminator included.
constexpr DWORD kAccountSettingCapacity = 4000;
constexpr size_t kPairingArguments = 2;
constexpr size_t kRemoteControlArguments = 2;
constexpr size_t kDialogTextArgument = 2;
constexpr size_t kFourthArgument = 3;
// A conversion first gets four bytes a character; a text that needs more is converted again at its size.
constexpr int kBytesPerCharacter = 4;

// A null list counts as having no arguments, which lets callers check the count without testing
// the pointer.
size_t ArgumentCount(const CefRefPtr<CefListValue>& arguments) { return arguments ? arguments->GetSize() : 0; }

// A missing or non-string entry reads as empty text.
std::u16string Argument(const CefRefPtr<CefListValue>& arguments, size_t index) {
  if (index >= ArgumentCount(arguments) || arguments->GetType(index) != VTYPE_STRING) {
    return {};
  }
  return arguments->GetString(index).ToString16();
}

std::string ToAnsi(const std::u16string& text) {
  if (text.empty()) {
    return {};
  }
  const int length = static_cast<int>(text.size());
  std::string narrow(text.size() * kBytesPerCharacter, '\0');
  int written = WideCharToMultiByte(CP_ACP, 0, text.c_str(), length, narrow.data(), static_cast<int>(narrow.size()),
                                    nullptr, nullptr);
  // Zero means the first conversion failed, for instance because the buffer was too small. The
  // call with no buffer returns the exact size needed, and the text is converted again into that.
  if (written == 0) {
    narrow.assign(WideCharToMultiByte(CP_ACP, 0, text.c_str(), length, nullptr, 0, nullptr, nullptr), '\0');
    written = WideCharToMultiByte(CP_ACP, 0, text.c_str(), length, narrow.data(), static_cast<int>(narrow.size()),
                                  nullptr, nullptr);
  }
  // Cuts off the unused tail: three ASCII letters get a 12-byte buffer, 3 bytes are written and 3
  // remain. When both conversions fail, written is 0 and the result is empty.
  narrow.resize(static_cast<size_t>(written));
  return narrow;
}

// Empty when the engine is missing or the read fails.
std::u16string ReadAccountUid(IZemroCore* core) {
  std::array<char16_t, kAccountSettingCapacity> text{};
  if (core == nullptr ||
      core->GetPropertyString(settings_keys::kAccountUid, text.data(), kAccountSettingCapacity) != 0) {
    return {};
  }
  // Forces a terminator into the last slot, so building the string below stops inside the array
  // however much the engine filled.
  text.back() = u'\0';
  return text.data();
}

// One line without spaces: the stored id and the engine's code, both as JSON strings, escaped as the bridge
// escapes its JSON, so a stored id cannot break the page's parsing of the answer.
std::u16string PairingAnswer(const std::u16string& accountUid, DWORD code) {
  JsonTree tree;
  tree.put(u"auid", accountUid);
  tree.put(u"error", crt::Utf8ToUtf16(std::to_string(code)));
  std::u16string text = JsonText(tree);
  // The JSON text may end in a line break, which would break the one-line form of the answer.
  if (text.ends_with(u'\n')) {
    text.pop_back();
  }
  return text;
}

}  // namespace

ZmChromiumAccountWndOwner::ZmChromiumAccountWndOwner(const CefWindowParams& params, AccountWindowHost& host)
    : ZmChromiumWnd(params), host_(host) {}

ZmChromiumAccountWndOwner::~ZmChromiumAccountWndOwner() = default;

void ZmChromiumAccountWndOwner::GetFunctionNames(std::vector<std::u16string>& names) {
  ZmChromiumWnd::GetFunctionNames(names);
  names.emplace_back(kAccountPairDeviceFunction);
  names.emplace_back(kStartRemoteControlFunction);
  names.emplace_back(kUnpairDeviceFunction);
}

bool ZmChromiumAccountWndOwner::ExecuteFunction(const std::u16string& name, const CefRefPtr<CefListValue>& arguments,
                                                const CefRefPtr<CefListValue>& results) {
  const bool pair = name == kAccountPairDeviceFunction;
  const bool remoteControl = name == kStartRemoteControlFunction;
  const bool unpair = name == kUnpairDeviceFunction;
  // Other names leave here before the page check, so the general functions stay available whatever
  // page is shown.
  if (!pair && !remoteControl && !unpair) {
    return ZmChromiumWnd::ExecuteFunction(name, arguments, results);
  }
  // The installation's pairing belongs to the portal alone: any other page's call is dropped unanswered.
  if (!IsAccountPageShown()) {
    return false;
  }
  if (pair) {
    PairDevice(arguments, results);
  } else if (remoteControl) {
    StartRemoteControl(arguments);
  } else {
    UnpairDevice();
  }
  return true;
}

HWND ZmChromiumAccountWndOwner::Create(const CefWindowCreateParams& request) {
  return CreateWithClient(new ZmChromiumAccountWnd(request, host_), request);
}

bool ZmChromiumAccountWndOwner::IsAccountPageShown() const {
  CefWindow* client = Window();
  CefRefPtr<CefBrowser> browser = client != nullptr ? client->Browser() : nullptr;
  CefRefPtr<CefFrame> frame = browser ? browser->GetMainFrame() : nullptr;
  // Without a window, browser or main frame there is no address to judge, and the caller counts as
  // refused.
  return frame && IsAccountHostAddress(frame->GetURL().ToString16());
}

void ZmChromiumAccountWndOwner::PairDevice(const CefRefPtr<CefListValue>& arguments,
                                           const CefRefPtr<CefListValue>& results) {
  std::u16string answer;
  if (ArgumentCount(arguments) < kPairingArguments) {
    // Too few arguments are answered with an empty id and code 87; the engine is not touched.
    answer = PairingAnswer(u"", kInvalidParameter);
  } else {
    IZemroCore* core = host_.Context().Core();
    const DWORD code =
        core != nullptr ? core->SetAccountUid(crt::Utf16ToUtf8(Argument(arguments, 0)).c_str()) : kEngineUnreachable;
    // The e-mail is stored only after the engine accepted the id, so a refused pairing leaves the
    // stored address alone. A zero code also proves that core is not null, since a missing engine
    // yields 1753.
    if (code == 0) {
      core->SetPropertyString(settings_keys::kAccountEmail, Argument(arguments, 1).c_str());
    }
    // The id is read back from the engine rather than echoed from the argument, so after a failure
    // the page still sees what is really stored.
    answer = PairingAnswer(ReadAccountUid(core), code);
  }
  // Pairing has already taken place here; a caller that passes no result list merely gets no
  // answer.
  if (results) {
    results->SetSize(1);
    results->SetString(0, CefString(answer));
  }
}

void ZmChromiumAccountWndOwner::StartRemoteControl(const CefRefPtr<CefListValue>& arguments) {
  const size_t count = ArgumentCount(arguments);
  if (!host_.IsComponentInstalled(kRemoteAssistanceComponent) || count < kRemoteControlArguments) {
    return;
  }
  // Only the first two arguments are required. With exactly two, the dialog text is empty, and so
  // is the fourth argument read below.
  const std::u16string dialogText = count > kDialogTextArgument ? Argument(arguments, kDialogTextArgument) : u"";
  if (!host_.HasRemoteAssistance()) {
    return;
  }
  host_.ShowRemoteControlDialog(dialogText);
  // The host takes argument 1 before argument 0, then argument 3; the order here differs from the
  // page's.
  host_.StartRemoteControlSession(ToAnsi(Argument(arguments, 1)), ToAnsi(Argument(arguments, 0)),
                                  ToAnsi(Argument(arguments, kFourthArgument)));
}

// The tray disconnects the account once it gets to the message; the page hears back at once.
void ZmChromiumAccountWndOwner::UnpairDevice() { host_.Context().PostToTrayWindow(WM_ZM_UNPAIR_DEVICE); }
