// The simulated core's sandbox configuration: its options and lists, kept in the engine's store under
// kSandboxSection so a test and a running program see the same configuration.

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "CallText.h"
#include "EngineState.h"
#include "EngineStore.h"
#include "SimulatedCore.h"
#include "SimulatedEngine.h"
#include "crt/ErrorCodes.h"
#include "crt/HexText.h"
#include "crt/Utf.h"
#include "settings/adapters/sandbox/buffers/SandboxBuffers.h"

namespace enginesim {
namespace {

// Reads and writes sandbox settings as text entries of the engine's store, in three shapes.
// Numbers are joined with ";", list items with "|", and privacy records are kept as one
// hexadecimal text. The named getters and setters mostly just pick a key and pass on to a shared
// helper, which records the call, checks its arguments and touches the store. Lists and privacy
// records go back to the caller in buffers that HandOutBuffer keeps in buffers_ until FreeBuffer
// is called with the same pointer.
constexpr const char* kVirtList = "VirtList";
constexpr const char* kExcludeList = "ExcludeList";
constexpr const char* kAccessList = "AccessList";
// The privacy records as the program last gave them, in hexadecimal.
constexpr const char* kPrivacyList = "PrivacyList";

// Gives the handle's value as a decimal number for the recorded arguments; a null handle reads as
// "0" there.
std::string HandleText(HANDLE handle) { return std::to_string(reinterpret_cast<uintptr_t>(handle)); }

// Empty parts are kept, so positions stay meaningful: "5;;9" gives "5", "" and "9". An empty text
// gives one empty part, not none.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  // The rest after the last separator is a part too, even when it is empty: "1;" gives "1" and "".
  parts.push_back(text.substr(start));
  return parts;
}

// Undoes Split as long as no part contains the separator. No parts give an empty text, which
// ListItems reads back as an empty list.
std::string Join(const std::vector<std::string>& parts, char separator) {
  std::string text;
  for (size_t index = 0; index < parts.size(); ++index) {
    text += (index == 0 ? "" : std::string(1, separator)) + parts[index];
  }
  return text;
}

std::vector<std::string> ListItems(SimulatedEngine& engine, const char* key) {
  std::string text;
  // The empty text is caught here because Split would turn it into a list with one empty item. A
  // failed read also counts as an empty list.
  if (ReadEntry(engine, kSandboxSection, key, text) != ERROR_SUCCESS || text.empty()) {
    return {};
  }
  return Split(text, '|');
}

// "<number>:<text>" as the number and the text; a missing or malformed number counts as 0.
std::pair<int32_t, std::u16string> NumberedItem(const std::string& item) {
  // Only the first colon separates, so a path keeps its own: "2:C:\Temp" gives 2 and "C:\Temp".
  const size_t colon = item.find(':');
  if (colon == std::string::npos) {
    return {0, crt::Utf8ToUtf16(item)};
  }
  return {ParseDecimal(item.substr(0, colon)).value_or(0), crt::Utf8ToUtf16(item.substr(colon + 1))};
}

std::u16string ItemText(const char* key, const std::string& item) {
  // This compares pointers, not letters, so callers have to pass the kVirtList constant itself.
  // Another string with the same characters need not match, and the number would then be left in
  // the text.
  return key == kVirtList ? NumberedItem(item).second : crt::Utf8ToUtf16(item);
}

std::vector<BYTE> ListBuffer(const char* key, const std::vector<std::string>& items) {
  // Items of this list carry a number beside the text and need their own buffer layout; the other
  // lists are plain texts. As in ItemText, the key is recognised by its address.
  if (key == kVirtList) {
    std::vector<sandbox::VirtEntry> entries;
    for (const std::string& item : items) {
      const auto [number, text] = NumberedItem(item);
      entries.push_back({number, text});
    }
    return sandbox::BuildVirtEntries(entries);
  }
  std::vector<std::u16string> texts;
  for (const std::string& item : items) {
    texts.push_back(crt::Utf8ToUtf16(item));
  }
  return sandbox::BuildTextList(texts);
}

}  // namespace

// Shared by the getters of one or more numbers. The outputs are filled in the order given, which
// has to be the order in which the matching setter passes its values. The detail is added to the
// recorded arguments and has no effect on the lookup.
DWORD SimulatedCore::GetSandboxNumbers(const char* call, const std::string& key, HANDLE config,
                                       std::initializer_list<int32_t*> outputs, const std::string& detail) {
  return engine_.Call(call, HandleText(config) + detail, [&]() -> DWORD {
    if (config == nullptr) {
      return ERROR_INVALID_HANDLE;
    }
    // Every output is checked before the first is written, so a refused call changes none of them.
    if (std::find(outputs.begin(), outputs.end(), nullptr) != outputs.end()) {
      return ERROR_INVALID_PARAMETER;
    }
    std::string text;
    // A setting that cannot be read is still a success and leaves the outputs alone, so whatever
    // the caller put there beforehand acts as the default.
    if (ReadEntry(engine_, kSandboxSection, key, text) != ERROR_SUCCESS) {
      return ERROR_SUCCESS;
    }
    const std::vector<std::string> numbers = Split(text, ';');
    size_t index = 0;
    for (int32_t* output : outputs) {
      // Numbers are matched by position, and an output without a readable one keeps its value.
      // With three outputs, "1;x" sets the first to 1 and leaves the other two; surplus numbers
      // are ignored.
      if (index < numbers.size()) {
        *output = ParseDecimal(numbers[index]).value_or(*output);
      }
      ++index;
    }
    return ERROR_SUCCESS;
  });
}

// Stores all values of a setting as one entry, replacing the earlier one. A border of flags 1,
// colour 255 and thickness 3 becomes "1;255;3". The values are not checked for range.
DWORD SimulatedCore::SetSandboxNumbers(const char* call, const std::string& key, HANDLE config,
                                       std::initializer_list<int32_t> values, const std::string& detail) {
  std::vector<std::string> numbers;
  for (const int32_t value : values) {
    numbers.push_back(std::to_string(value));
  }
  const std::string text = Join(numbers, ';');
  // The recorded arguments are the handle, then the detail, then the values, so for a browser
  // setting the browser comes before its value.
  std::string arguments = HandleText(config) + detail;
  for (const std::string& number : numbers) {
    arguments += ", " + number;
  }
  return engine_.Call(call, arguments, [&]() -> DWORD {
    if (config == nullptr) {
      return ERROR_INVALID_HANDLE;
    }
    return WriteEntry(engine_, kSandboxSection, key, text);
  });
}

// Gives the caller a pointer into memory that this object goes on owning. The bytes should not be
// empty, since an empty vector need not have an address that identifies it;
// GetHomeNetworkScanResults handles that case before calling.
void SimulatedCore::HandOutBuffer(std::vector<BYTE> bytes, BYTE** buffer, DWORD* size) {
  // Buffers may be handed out and freed on different threads, and both change the same map.
  const std::lock_guard lock(buffersMutex_);
  *size = static_cast<DWORD>(bytes.size());
  *buffer = bytes.data();
  // Moving a vector keeps its heap block, so the pointer already given to the caller stays valid
  // and doubles as the key for FreeBuffer. Size and pointer have to be taken before the move,
  // which leaves the source empty.
  buffers_.emplace(*buffer, std::move(bytes));
}

// Shared by the three list getters. On success the caller holds a buffer that has to be given back
// through FreeBuffer; on a refused call neither output is written.
DWORD SimulatedCore::GetSandboxListBuffer(const char* call, const char* key, HANDLE config, BYTE** buffer,
                                          DWORD* size) {
  return engine_.Call(call, HandleText(config), [&]() -> DWORD {
    if (config == nullptr) {
      return ERROR_INVALID_HANDLE;
    }
    if (buffer == nullptr || size == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    // The buffer is a copy built from the store at this moment, so later additions and removals do
    // not show in it.
    HandOutBuffer(ListBuffer(key, ListItems(engine_, key)), buffer, size);
    return ERROR_SUCCESS;
  });
}

// An empty text would end the engine's list and "|" separates the stored items, so neither is taken.
DWORD SimulatedCore::AddSandboxListItem(const char* call, const char* key, HANDLE config, LPCWSTR text,
                                        const std::string& kind, const std::string& detail) {
  // Converted before the call is entered, because the recorded arguments, the separator check and
  // the stored entry all use this same text.
  const std::string item = CallText(text);
  return engine_.Call(call, HandleText(config) + ", " + item + detail, [&]() -> DWORD {
    if (config == nullptr) {
      return ERROR_INVALID_HANDLE;
    }
    if (text == nullptr || text[0] == u'\0' || item.find('|') != std::string::npos) {
      return ERROR_INVALID_NAME;
    }
    // The whole list is read, extended and written back as one entry. Nothing looks for an equal
    // item, so adding a text twice stores it twice.
    std::vector<std::string> items = ListItems(engine_, key);
    // With kind "2" the text "C:\Temp" is stored as "2:C:\Temp". The prefix is needed even for
    // kind 0, because NumberedItem would otherwise take the drive letter before the colon for the
    // number.
    items.push_back(kind.empty() ? item : kind + ":" + item);
    return WriteEntry(engine_, kSandboxSection, key, Join(items, '|'));
  });
}

// Removes every item whose text equals the given one exactly, including case. For kVirtList the
// number is left out of the comparison, so equal texts of different kinds all go.
DWORD SimulatedCore::RemoveSandboxListItem(const char* call, const char* key, HANDLE config, LPCWSTR text) {
  return engine_.Call(call, HandleText(config) + ", " + CallText(text), [&]() -> DWORD {
    if (config == nullptr) {
      return ERROR_INVALID_HANDLE;
    }
    if (text == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    std::vector<std::string> items = ListItems(engine_, key);
    // The kept items are moved to the front and the result marks where the leftovers begin; it
    // equals the end only when nothing matched.
    const auto removed = std::remove_if(items.begin(), items.end(),
                                        [&](const std::string& item) { return ItemText(key, item) == text; });
    // With no match the store is not written at all.
    if (removed == items.end()) {
      return ERROR_NOT_FOUND;
    }
    items.erase(removed, items.end());
    // Removing the last item stores an empty text, which ListItems reads as no items.
    return WriteEntry(engine_, kSandboxSection, key, Join(items, '|'));
  });
}

// In this pair and those that follow, getter and setter meet only through the key text. A key
// changed in one of them alone would make the getter miss what the setter stored.
DWORD SimulatedCore::GetSandboxTitlebarChange(HANDLE config, int32_t* value) {
  return GetSandboxNumbers("GetSandboxTitlebarChange", "TitlebarChange", config, {value});
}
DWORD SimulatedCore::SetSandboxTitlebarChange(HANDLE config, int32_t value) {
  return SetSandboxNumbers("SetSandboxTitlebarChange", "TitlebarChange", config, {value});
}
DWORD SimulatedCore::GetSandboxInfoPopup(HANDLE config, int32_t* value) {
  return GetSandboxNumbers("GetSandboxInfoPopup", "InfoPopup", config, {value});
}
DWORD SimulatedCore::SetSandboxInfoPopup(HANDLE config, int32_t value) {
  return SetSandboxNumbers("SetSandboxInfoPopup", "InfoPopup", config, {value});
}
DWORD SimulatedCore::GetSandboxScreenCapture(HANDLE config, int32_t* value) {
  return GetSandboxNumbers("GetSandboxScreenCapture", "ScreenCapture", config, {value});
}
DWORD SimulatedCore::SetSandboxScreenCapture(HANDLE config, int32_t value) {
  return SetSandboxNumbers("SetSandboxScreenCapture", "ScreenCapture", config, {value});
}
DWORD SimulatedCore::GetSandboxJob(HANDLE config, int32_t* value) {
  return GetSandboxNumbers("GetSandboxJob", "Job", config, {value});
}
DWORD SimulatedCore::SetSandboxJob(HANDLE config, int32_t value) {
  return SetSandboxNumbers("SetSandboxJob", "Job", config, {value});
}
DWORD SimulatedCore::GetSandboxDropRights(HANDLE config, int32_t* value) {
  return GetSandboxNumbers("GetSandboxDropRights", "DropRights", config, {value});
}
DWORD SimulatedCore::SetSandboxDropRights(HANDLE config, int32_t value) {
  return SetSandboxNumbers("SetSandboxDropRights", "DropRights", config, {value});
}
DWORD SimulatedCore::GetSandboxWndClass(HANDLE config, int32_t* value) {
  return GetSandboxNumbers("GetSandboxWndClass", "WndClass", config, {value});
}
DWORD SimulatedCore::SetSandboxWndClass(HANDLE config, int32_t value) {
  return SetSandboxNumbers("SetSandboxWndClass", "WndClass", config, {value});
}
DWORD SimulatedCore::GetSandboxIpc(HANDLE config, int32_t* value) {
  return GetSandboxNumbers("GetSandboxIpc", "Ipc", config, {value});
}
DWORD SimulatedCore::SetSandboxIpc(HANDLE config, int32_t value) {
  return SetSandboxNumbers("SetSandboxIpc", "Ipc", config, {value});
}
DWORD SimulatedCore::GetSandboxWebAutoSandbox(HANDLE config, DWORD browser, int32_t* value) {
  // The browser's number is part of the key, so each browser has an entry of its own: browser 4
  // uses "WebAutoSandbox4". The same number goes into the recorded arguments as the detail.
  const std::string bit = std::to_string(browser);
  return GetSandboxNumbers("GetSandboxWebAutoSandbox", "WebAutoSandbox" + bit, config, {value}, ", " + bit);
}
DWORD SimulatedCore::SetSandboxWebAutoSandbox(HANDLE config, DWORD browser, int32_t value) {
  // The key has to be formed just as in GetSandboxWebAutoSandbox, or the value would end up under
  // a different browser entry.
  const std::string bit = std::to_string(browser);
  return SetSandboxNumbers("SetSandboxWebAutoSandbox", "WebAutoSandbox" + bit, config, {value}, ", " + bit);
}
DWORD SimulatedCore::GetSandboxWebSmartVirtualization(HANDLE config, int32_t* value) {
  return GetSandboxNumbers("GetSandboxWebSmartVirtualization", "WebSmartVirtualization", config, {value});
}
DWORD SimulatedCore::SetSandboxWebSmartVirtualization(HANDLE config, int32_t value) {
  return SetSandboxNumbers("SetSandboxWebSmartVirtualization", "WebSmartVirtualization", config, {value});
}
DWORD SimulatedCore::GetSandboxWebStorage(HANDLE config, int32_t* value) {
  return GetSandboxNumbers("GetSandboxWebStorage", "WebStorage", config, {value});
}
DWORD SimulatedCore::SetSandboxWebStorage(HANDLE config, int32_t value) {
  return SetSandboxNumbers("SetSandboxWebStorage", "WebStorage", config, {value});
}
DWORD SimulatedCore::GetSandboxWebUpdaters(HANDLE config, int32_t* value) {
  return GetSandboxNumbers("GetSandboxWebUpdaters", "WebUpdaters", config, {value});
}
DWORD SimulatedCore::SetSandboxWebUpdaters(HANDLE config, int32_t value) {
  return SetSandboxNumbers("SetSandboxWebUpdaters", "WebUpdaters", config, {value});
}
// The icon flag lives with the engine's state, where GetSandmoorDesktopIcon reads it.
DWORD SimulatedCore::SetSandmoorDesktopIcon(HANDLE config, int32_t icon) {
  return engine_.Call("SetSandmoorDesktopIcon", HandleText(config) + ", " + std::to_string(icon), [&]() -> DWORD {
    if (config == nullptr) {
      return ERROR_INVALID_HANDLE;
    }
    // SetSandboxNumbers always writes to kSandboxSection, so this setter repeats the handle check
    // and writes its entry directly.
    return WriteEntry(engine_, kStateSection, kStateSandmoorDesktopIcon, std::to_string(icon));
  });
}
DWORD SimulatedCore::GetSandmoorFadeEffect(HANDLE config, int32_t* value) {
  return GetSandboxNumbers("GetSandmoorFadeEffect", "SandmoorFadeEffect", config, {value});
}
DWORD SimulatedCore::SetSandmoorFadeEffect(HANDLE config, int32_t value) {
  return SetSandboxNumbers("SetSandmoorFadeEffect", "SandmoorFadeEffect", config, {value});
}
DWORD SimulatedCore::GetSandmoorSecuredDns(HANDLE config, int32_t* value) {
  return GetSandboxNumbers("GetSandmoorSecuredDns", "SandmoorSecuredDns", config, {value});
}
DWORD SimulatedCore::SetSandmoorSecuredDns(HANDLE config, int32_t value) {
  return SetSandboxNumbers("SetSandmoorSecuredDns", "SandmoorSecuredDns", config, {value});
}
DWORD SimulatedCore::GetSandmoorKeyboard(HANDLE config, int32_t* value) {
  return GetSandboxNumbers("GetSandmoorKeyboard", "SandmoorKeyboard", config, {value});
}
DWORD SimulatedCore::SetSandmoorKeyboard(HANDLE config, int32_t value) {
  return SetSandboxNumbers("SetSandmoorKeyboard", "SandmoorKeyboard", config, {value});
}
DWORD SimulatedCore::GetSandboxIAccessFlags(HANDLE config, int32_t* value) {
  return GetSandboxNumbers("GetSandboxIAccessFlags", "IAccessFlags", config, {value});
}
DWORD SimulatedCore::SetSandboxIAccessFlags(HANDLE config, int32_t value) {
  return SetSandboxNumbers("SetSandboxIAccessFlags", "IAccessFlags", config, {value});
}
DWORD SimulatedCore::GetSandboxShellIntegration(HANDLE config, int32_t* value) {
  return GetSandboxNumbers("GetSandboxShellIntegration", "ShellIntegration", config, {value});
}
DWORD SimulatedCore::SetSandboxShellIntegration(HANDLE config, int32_t value) {
  return SetSandboxNumbers("SetSandboxShellIntegration", "ShellIntegration", config, {value});
}
DWORD SimulatedCore::GetSandboxAdditionalApplications(HANDLE config, int32_t* value) {
  return GetSandboxNumbers("GetSandboxAdditionalApplications", "AdditionalApplications", config, {value});
}
DWORD SimulatedCore::SetSandboxAdditionalApplications(HANDLE config, int32_t value) {
  return SetSandboxNumbers("SetSandboxAdditionalApplications", "AdditionalApplications", config, {value});
}
// The three numbers share one entry, "flags;colour;thickness". An entry with only two of them
// leaves the thickness as the caller set it.
DWORD SimulatedCore::GetSandboxBorder(HANDLE config, int32_t* flags, int32_t* colour, int32_t* thickness) {
  return GetSandboxNumbers("GetSandboxBorder", "Border", config, {flags, colour, thickness});
}
DWORD SimulatedCore::SetSandboxBorder(HANDLE config, int32_t flags, int32_t colour, int32_t thickness) {
  return SetSandboxNumbers("SetSandboxBorder", "Border", config, {flags, colour, thickness});
}
DWORD SimulatedCore::GetSandboxCopyLimit(HANDLE config, int32_t* enabled, int32_t* limit) {
  return GetSandboxNumbers("GetSandboxCopyLimit", "CopyLimit", config, {enabled, limit});
}
// Both numbers are replaced together, so a caller that wants to change only the limit has to pass
// the current enabled value along with it.
DWORD SimulatedCore::SetSandboxCopyLimit(HANDLE config, int32_t enabled, int32_t limit) {
  return SetSandboxNumbers("SetSandboxCopyLimit", "CopyLimit", config, {enabled, limit});
}
DWORD SimulatedCore::GetSandboxRamDisk(HANDLE config, int32_t* first, int32_t* second, int32_t* third) {
  return GetSandboxNumbers("GetSandboxRamDisk", "RamDisk", config, {first, second, third});
}
DWORD SimulatedCore::SetSandboxRamDisk(HANDLE config, int32_t first, int32_t second, int32_t third) {
  return SetSandboxNumbers("SetSandboxRamDisk", "RamDisk", config, {first, second, third});
}
DWORD SimulatedCore::GetSandboxWebCleanup(HANDLE config, int32_t* flags, int32_t* days, int32_t* weekday,
                                          int32_t* monthly) {
  return GetSandboxNumbers("GetSandboxWebCleanup", "WebCleanup", config, {flags, days, weekday, monthly});
}
// The order of flags, days, weekday and monthly is the stored format. Reordering it here without
// the getter would give the numbers to the wrong outputs.
DWORD SimulatedCore::SetSandboxWebCleanup(HANDLE config, int32_t flags, int32_t days, int32_t weekday,
                                          int32_t monthly) {
  return SetSandboxNumbers("SetSandboxWebCleanup", "WebCleanup", config, {flags, days, weekday, monthly});
}
DWORD SimulatedCore::GetSandboxReportFile(HANDLE config, int32_t* options, int32_t* days) {
  return GetSandboxNumbers("GetSandboxReportFile", "ReportFile", config, {options, days});
}
DWORD SimulatedCore::SetSandboxReportFile(HANDLE config, int32_t options, int32_t days) {
  return SetSandboxNumbers("SetSandboxReportFile", "ReportFile", config, {options, days});
}

DWORD SimulatedCore::GetSandboxVirtList(HANDLE config, BYTE** buffer, DWORD* size) {
  return GetSandboxListBuffer("GetSandboxVirtList", kVirtList, config, buffer, size);
}
DWORD SimulatedCore::AddSandboxVirtItem(HANDLE config, LPCWSTR text, DWORD kind, DWORD reserved) {
  // The kind is used twice, as the prefix of the stored item and in the recorded arguments; the
  // reserved value is only recorded.
  return AddSandboxListItem("AddSandboxVirtItem", kVirtList, config, text, std::to_string(kind),
                            ", " + std::to_string(kind) + ", " + std::to_string(reserved));
}
DWORD SimulatedCore::RemoveSandboxVirtItem(HANDLE config, LPCWSTR text) {
  // No kind is asked for, because the removal compares texts alone.
  return RemoveSandboxListItem("RemoveSandboxVirtItem", kVirtList, config, text);
}
DWORD SimulatedCore::GetSandboxExcludeList(HANDLE config, BYTE** buffer, DWORD* size) {
  return GetSandboxListBuffer("GetSandboxExcludeList", kExcludeList, config, buffer, size);
}
DWORD SimulatedCore::AddSandboxExcludeListItem(HANDLE config, LPCWSTR text) {
  // The empty kind stores the text without a prefix, which is how ListBuffer and ItemText read
  // this list.
  return AddSandboxListItem("AddSandboxExcludeListItem", kExcludeList, config, text, "", "");
}
DWORD SimulatedCore::RemoveSandboxExcludeListItem(HANDLE config, LPCWSTR text) {
  return RemoveSandboxListItem("RemoveSandboxExcludeListItem", kExcludeList, config, text);
}
DWORD SimulatedCore::GetSandboxAccessList(HANDLE config, BYTE** buffer, DWORD* size) {
  return GetSandboxListBuffer("GetSandboxAccessList", kAccessList, config, buffer, size);
}
DWORD SimulatedCore::AddSandboxAccessListItem(HANDLE config, LPCWSTR text) {
  // Stored without a prefix as well, so a colon in the text has no special meaning in this list.
  return AddSandboxListItem("AddSandboxAccessListItem", kAccessList, config, text, "", "");
}
DWORD SimulatedCore::RemoveSandboxAccessListItem(HANDLE config, LPCWSTR text) {
  return RemoveSandboxListItem("RemoveSandboxAccessListItem", kAccessList, config, text);
}
// Takes no configuration handle, so unlike the other lists it has only the output pointers to
// check. The buffer it hands out is released through FreeBuffer too.
DWORD SimulatedCore::GetSandboxPrivacyList(DWORD reserved, BYTE** buffer, DWORD* size) {
  return engine_.Call("GetSandboxPrivacyList", std::to_string(reserved), [&]() -> DWORD {
    if (buffer == nullptr || size == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    std::string hex;
    // The status is not tested: an entry that cannot be read is treated like one without records,
    // and so is text that is not valid hexadecimal.
    ReadEntry(engine_, kSandboxSection, kPrivacyList, hex);
    const std::string bytes = crt::FromHex(hex).value_or("");
    // The span only points into the decoded string, which therefore has to stay alive until the
    // records have been read.
    const std::span<const BYTE> records(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
    // If no buffer can be built from the records, the caller gets a single record filled with
    // zeros, so a successful call still hands out memory that can be read and freed.
    HandOutBuffer(sandbox::BuildPrivacyRecords(sandbox::ReadPrivacyRecords(records))
                      .value_or(std::vector<BYTE>(sandbox::kPrivacyRecordSize, 0)),
                  buffer, size);
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedCore::SetSandboxPrivacyList(DWORD reserved, const BYTE* records, DWORD size) {
  // Only the size of the records is recorded here, not their content.
  return engine_.Call("SetSandboxPrivacyList", std::to_string(reserved) + ", " + std::to_string(size), [&]() -> DWORD {
    if (records == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    // The records are read and built again, so the store receives the form that
    // BuildPrivacyRecords produces, not the caller's raw bytes. If they cannot be built, the call
    // is refused and the earlier entry stays.
    const auto kept = sandbox::BuildPrivacyRecords(sandbox::ReadPrivacyRecords(std::span(records, size)));
    if (!kept) {
      return ERROR_INVALID_PARAMETER;
    }
    // The store holds text, so the bytes are written as hexadecimal digits, two for each byte,
    // which GetSandboxPrivacyList decodes again.
    return WriteEntry(engine_, kSandboxSection, kPrivacyList,
                      crt::ToHex(std::string_view(reinterpret_cast<const char*>(kept->data()), kept->size())));
  });
}

// Releases any buffer given out by HandOutBuffer, including the home-network results. Erasing the
// map entry destroys the vector and with it the memory, so the caller must not use the pointer
// afterwards.
DWORD SimulatedCore::FreeBuffer(void* buffer) {
  return engine_.Call("FreeBuffer", "", [&]() -> DWORD {
    const std::lock_guard lock(buffersMutex_);
    // The pointer has to be exactly the one handed out. A second release, or an address inside a
    // buffer, finds no entry and is answered with an error without freeing anything.
    return buffers_.erase(buffer) == 1 ? DWORD{ERROR_SUCCESS} : DWORD{ERROR_INVALID_PARAMETER};
  });
}

}  // namespace enginesim
