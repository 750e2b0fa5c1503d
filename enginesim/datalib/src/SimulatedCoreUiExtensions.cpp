// The simulated core's UI extensions and the engine's share in the switch into the safe-browsing desktop. The
// extensions' events and method answers come from the engine's store (section kUiExtensionsSection), so a test and
// a program run script them alike: "Events" holds a JSON array of events handed out front first, "Methods" a JSON
// object of events by method name (an event with a number "answer" also answers its caller as below), "Rewrites" a JSON
// object of the texts InvokeUiExtension answers by the start of its input, "NeedsReload" and "Installed" decimal
// numbers. An event is an object with the fields "interval", "action", "owner", "text", "style", "flags", "lifeTime",
// "element" and "extra".

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include <json/json.h>

#include "CallText.h"
#include "EngineState.h"
#include "EngineStore.h"
#include "SimulatedCore.h"
#include "SimulatedEngine.h"
#include "SimulatedFirewall.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "outsidejson/OutsideJson.h"
#include "win32/Event.h"
#include "win32/UniqueHandle.h"

namespace enginesim {
namespace {

constexpr const char* kUiExtensionsSection = "enginesim/UiExtensions";
constexpr const char* kEvents = "Events";
constexpr const char* kMethods = "Methods";
constexpr const char* kNeedsReload = "NeedsReload";
constexpr const char* kInstalled = "Installed";
constexpr const char* kRewrites = "Rewrites";
constexpr const char* kSandboxRebootNeeded = "SandboxRebootNeeded";
constexpr const char* kSecureDnsEnabled = "SecureDnsEnabled";
constexpr const char* kSandmoorDesktopOption = "SandmoorDesktopOption";

// The texts of the events handed out, kept until each event is completed or its record is filled again.
class HandedTexts {
 public:
  static HandedTexts& Instance() {
    static HandedTexts texts;
    return texts;
  }
  LPCWSTR Keep(const engine::UiExtensionEvent* event, int slot, const Json::Value& value) {
    if (!value.isString()) {
      return nullptr;
    }
    std::lock_guard guard(mutex_);
    auto& kept = texts_[{event, slot}];
    kept = std::make_unique<std::u16string>(crt::Utf8ToUtf16(value.asString()));
    return kept->c_str();
  }
  void Release(const engine::UiExtensionEvent* event) {
    std::lock_guard guard(mutex_);
    texts_.erase({event, 0});
    texts_.erase({event, 1});
  }

 private:
  std::mutex mutex_;
  std::map<std::pair<const void*, int>, std::unique_ptr<std::u16string>> texts_;
};

Json::Value ParsedEntry(SimulatedEngine& engine, const char* key) {
  std::string text;
  if (ReadEntry(engine, kUiExtensionsSection, key, text) != ERROR_SUCCESS) {
    return Json::Value();
  }
  return outsidejson::ParseOutsideJson(text).value_or(Json::Value());
}

std::string Compact(const Json::Value& value) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return Json::writeString(writer, value);
}

int32_t Number(const Json::Value& entry, const char* field) {
  const Json::Value& value = entry[field];
  return value.isInt() ? value.asInt() : 0;
}

// An entry that is no record gives an empty event.
void FillEvent(const Json::Value& given, engine::UiExtensionEvent& event) {
  const Json::Value& entry = given.isObject() ? given : Json::Value::nullSingleton();
  event = engine::UiExtensionEvent();
  event.pollInterval = static_cast<DWORD>(Number(entry, "interval"));
  event.action = Number(entry, "action");
  event.ownerId = Number(entry, "owner");
  event.toasterText = HandedTexts::Instance().Keep(&event, 0, entry["text"]);
  event.style = Number(entry, "style");
  event.flags = static_cast<DWORD>(Number(entry, "flags"));
  event.lifeTimeSeconds = Number(entry, "lifeTime");
  event.elementId = Number(entry, "element");
  event.extraText = HandedTexts::Instance().Keep(&event, 1, entry["extra"]);
}

// The rewrite of the longest name that begins the input; none when no name does.
std::optional<std::string> ScriptedRewrite(const Json::Value& rewrites, LPCWSTR input) {
  if (!rewrites.isObject()) {
    return std::nullopt;
  }
  const std::string text = crt::Utf16ToUtf8(input);
  std::optional<std::string> rewrite;
  size_t matched = 0;
  for (const std::string& name : rewrites.getMemberNames()) {
    const Json::Value& value = rewrites[name];
    if (value.isString() && text.starts_with(name) && (!rewrite || name.size() > matched)) {
      rewrite = value.asString();
      matched = name.size();
    }
  }
  return rewrite;
}

// A method called with "<event name>\t<property URL>" answers as the suite's extensions do: it writes its number
// into that property and then sets the caller's event.
void AnswerThroughEvent(SimulatedEngine& engine, const Json::Value& answer, LPCWSTR argument) {
  const std::u16string text = argument != nullptr ? argument : u"";
  const size_t tab = text.find(u'\t');
  if (!answer.isInt() || tab == std::u16string::npos ||
      WriteSetting(engine, crt::Utf16ToUtf8(text.substr(tab + 1)), std::to_string(answer.asInt())) != ERROR_SUCCESS) {
    return;
  }
  const win32::UniqueHandle event(OpenEventW(EVENT_MODIFY_STATE, FALSE, text.substr(0, tab).c_str()));
  if (event) {
    SetEvent(event.get());
  }
}

int32_t ExtensionValue(SimulatedEngine& engine, const char* key) {
  std::string text;
  if (ReadEntry(engine, kUiExtensionsSection, key, text) != ERROR_SUCCESS) {
    return 0;
  }
  return ParseDecimal(text).value_or(0);
}

}  // namespace

// Refused unless the store says extensions are installed, as on a machine without any.
DWORD SimulatedCore::OpenUiExtensions(DWORD reserved) {
  return engine_.Call("OpenUiExtensions", std::to_string(reserved), [this] {
    return ExtensionValue(engine_, kInstalled) != 0 ? DWORD{ERROR_SUCCESS} : DWORD{ERROR_NOT_SUPPORTED};
  });
}

DWORD SimulatedCore::CloseUiExtensions(DWORD reserved) {
  return engine_.Call("CloseUiExtensions", std::to_string(reserved), [] { return DWORD{ERROR_SUCCESS}; });
}

DWORD SimulatedCore::GetUiExtensionEvent(const engine::UiExtensionCallbacks* callbacks,
                                         engine::UiExtensionEvent* event) {
  return engine_.Call("GetUiExtensionEvent", callbacks != nullptr ? "table" : "(null)", [&]() -> DWORD {
    if (callbacks == nullptr || event == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    // One read and rewrite of the list at a time, so no event is handed out twice.
    static std::mutex eventsMutex;
    std::lock_guard guard(eventsMutex);
    Json::Value events = ParsedEntry(engine_, kEvents);
    if (!events.isArray() || events.empty()) {
      return ERROR_NO_MORE_ITEMS;
    }
    FillEvent(events[0], *event);
    Json::Value rest;
    events.removeIndex(0, &rest);
    return WriteEntry(engine_, kUiExtensionsSection, kEvents, Compact(events));
  });
}

DWORD SimulatedCore::CompleteUiExtensionEvent(const engine::UiExtensionEvent* event,
                                              const engine::UiExtensionResult* result) {
  const std::string arguments =
      event == nullptr || result == nullptr
          ? "(null)"
          : std::to_string(event->action) + ", " + std::to_string(result->code) + ", " + CallText(result->text);
  return engine_.Call("CompleteUiExtensionEvent", arguments, [&]() -> DWORD {
    if (event == nullptr || result == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    HandedTexts::Instance().Release(event);
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedCore::UiExtensionsNeedReload() {
  return engine_.Call("UiExtensionsNeedReload", "",
                      [this] { return static_cast<DWORD>(ExtensionValue(engine_, kNeedsReload)); });
}

DWORD SimulatedCore::ReloadUiExtensions(DWORD reserved) {
  return engine_.Call("ReloadUiExtensions", std::to_string(reserved),
                      [this] { return WriteEntry(engine_, kUiExtensionsSection, kNeedsReload, "0"); });
}

DWORD SimulatedCore::CallUiExtensionMethod(LPCWSTR method, LPCWSTR argument,
                                           const engine::UiExtensionCallbacks* callbacks,
                                           engine::UiExtensionEvent* event, DWORD reserved) {
  return engine_.Call("CallUiExtensionMethod",
                      CallText(method) + ", " + CallText(argument) + ", " + std::to_string(reserved), [&]() -> DWORD {
                        if (method == nullptr || callbacks == nullptr || event == nullptr) {
                          return ERROR_INVALID_PARAMETER;
                        }
                        const Json::Value methods = ParsedEntry(engine_, kMethods);
                        const std::string name = crt::Utf16ToUtf8(method);
                        if (!methods.isObject() || !methods.isMember(name)) {
                          return ERROR_NOT_FOUND;
                        }
                        FillEvent(methods[name], *event);
                        AnswerThroughEvent(engine_, methods[name]["answer"], argument);
                        return ERROR_SUCCESS;
                      });
}

DWORD SimulatedCore::InvokeUiExtension(LPCWSTR input, LPWSTR output, DWORD size, LPCWSTR second,
                                       const engine::UiExtensionCallbacks* callbacks) {
  const std::string arguments = CallText(input) + ", " + std::to_string(size) + ", " + CallText(second);
  return engine_.Call("InvokeUiExtension", arguments, [&]() -> DWORD {
    if (input == nullptr || output == nullptr || callbacks == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    const std::optional<std::string> rewrite = ScriptedRewrite(ParsedEntry(engine_, kRewrites), input);
    return rewrite ? CopyText(*rewrite, output, size) : DWORD{ERROR_NOT_FOUND};
  });
}

DWORD SimulatedCore::UiExtensionHostCall(DWORD a, DWORD b) {
  return engine_.Call("UiExtensionHostCall", std::to_string(a) + ", " + std::to_string(b),
                      [] { return DWORD{ERROR_SUCCESS}; });
}

DWORD SimulatedCore::IsSandboxRebootNeeded(DWORD* needed) {
  return engine_.Call("IsSandboxRebootNeeded", "", [&]() -> DWORD {
    if (needed == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    *needed = StateValue(engine_, kSandboxRebootNeeded, 0) != 0 ? 1 : 0;
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedCore::IsSecureDnsEnabled() {
  return engine_.Call("IsSecureDnsEnabled", "",
                      [this] { return StateValue(engine_, kSecureDnsEnabled, 0) != 0 ? DWORD{1} : DWORD{0}; });
}

DWORD SimulatedCore::EnableSecureDns() {
  return engine_.Call("EnableSecureDns", "",
                      [this] { return WriteEntry(engine_, kStateSection, kSecureDnsEnabled, "1"); });
}

DWORD SimulatedCore::DisableSecureDns() {
  return engine_.Call("DisableSecureDns", "",
                      [this] { return WriteEntry(engine_, kStateSection, kSecureDnsEnabled, "0"); });
}

DWORD SimulatedCore::GetSandmoorDesktopOption(DWORD reserved, int32_t* option) {
  return engine_.Call("GetSandmoorDesktopOption", std::to_string(reserved), [&]() -> DWORD {
    if (option == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    *option = StateValue(engine_, kSandmoorDesktopOption, 0);
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedCore::EnterSandmoorDesktop(DWORD reserved) {
  return engine_.Call("EnterSandmoorDesktop", std::to_string(reserved), [] { return DWORD{ERROR_SUCCESS}; });
}

DWORD SimulatedFirewall::AddApplicationRule(LPCWSTR name, LPCWSTR path, LPCWSTR vendor, DWORD direction, DWORD action) {
  const std::string arguments = CallText(name) + ", " + CallText(path) + ", " + CallText(vendor) + ", " +
                                std::to_string(direction) + ", " + std::to_string(action);
  return engine_.Call("AddApplicationRule", arguments, [name, path] {
    return name != nullptr && path != nullptr ? DWORD{ERROR_SUCCESS} : DWORD{ERROR_INVALID_PARAMETER};
  });
}

}  // namespace enginesim
