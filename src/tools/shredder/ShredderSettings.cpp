/*
 * Reads and writes the shredder's settings through the engine core, which the caller passes in;
 * nothing is cached here. SettingUrl turns a short key into the full address that the other
 * helpers use. Failed reads of single settings end in a fallback or an empty text, while
 * ReadPathsList and WriteTextSetting return the engine's status.
 */
#include "tools/shredder/ShredderSettings.h"

#include <algorithm>
#include <vector>

#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"

namespace shredder {
namespace {

constexpr DWORD kFirstPathsRoom = 1024;
constexpr DWORD kLargestPathsRoom = 131072;
constexpr int32_t kMostPasses = 100;

std::u16string_view OperationName(Operation operation) {
  switch (operation) {
    case Operation::kFiles:
      return u"Files";
    case Operation::kFreeSpace:
      return u"Freespace";
    case Operation::kPartition:
      return u"Partition";
  }
  // Reached only by a number cast to Operation that is none of the three.
  return u"Files";
}

}  // namespace

std::u16string SettingUrl(std::u16string_view key) {
  std::u16string url(settings_keys::kShredderSection);
  url += key;
  return url;
}

int32_t ReadIntSetting(IZemroCore& core, std::u16string_view key, int32_t fallback) {
  int32_t value = 0;
  return core.GetPropertyInt(SettingUrl(key).c_str(), &value) == ERROR_SUCCESS ? value : fallback;
}

std::u16string ReadTextSetting(IZemroCore& core, std::u16string_view key, DWORD room) {
  // `room` must be at least 1, since the last character is overwritten with the terminator below.
  std::vector<char16_t> buffer(room, u'\0');
  if (core.GetPropertyString(SettingUrl(key).c_str(), buffer.data(), room) != ERROR_SUCCESS) {
    return {};
  }
  buffer.back() = u'\0';
  return buffer.data();
}

DWORD WriteTextSetting(IZemroCore& core, std::u16string_view key, std::u16string_view value) {
  return core.SetPropertyString(SettingUrl(key).c_str(), std::u16string(value).c_str());
}

DWORD ReadPathsList(IZemroCore& core, std::u16string& paths) {
  const std::u16string url = settings_keys::kShredderPaths;
  // Tries 1,024, 2,048 and so on up to 131,072, at most eight reads. On a failure `paths` keeps
  // what it held.
  for (DWORD room = kFirstPathsRoom;; room *= 2) {
    std::vector<char16_t> buffer(room, u'\0');
    const DWORD status = core.GetPropertyString(url.c_str(), buffer.data(), room);
    if (status == ERROR_SUCCESS) {
      buffer.back() = u'\0';
      paths = buffer.data();
      return status;
    }
    // A list never written is the empty one, which the user is told about, not a silent failure.
    if (status == ERROR_FILE_NOT_FOUND) {
      paths.clear();
      return ERROR_SUCCESS;
    }
    if (status != ERROR_INSUFFICIENT_BUFFER || room >= kLargestPathsRoom) {
      return status;
    }
  }
}

PassChoice ChoosePasses(IZemroCore& core, Operation operation) {
  const std::u16string name(OperationName(operation));
  PassChoice choice;
  // A negative stored value becomes a large DWORD and so takes the last branch, with the stored
  // count.
  choice.algorithm = static_cast<DWORD>(ReadIntSetting(core, u"Shred" + name + u"Alg", 2));
  if (choice.algorithm == 0) {
    choice.passes = 26;
  } else if (choice.algorithm == 1) {
    choice.passes = 3;
  } else {
    const std::u16string passesKey = u"Shred" + name + u"Numpass";
    // A stored 250 becomes 100, and 0 or an unreadable count becomes 1.
    const int32_t passes = std::clamp(ReadIntSetting(core, passesKey, 1), 1, kMostPasses);
    core.SetPropertyInt(SettingUrl(passesKey).c_str(), passes);
    choice.passes = static_cast<DWORD>(passes);
  }
  return choice;
}

std::u16string StoredDriveRoot(IZemroCore& core, std::u16string_view key) {
  const int32_t code = ReadIntSetting(core, key, 0);
  // The range is checked on the full integer, before the cast: 65604 would otherwise be cut to 68,
  // a "D".
  const bool letter = (code >= u'A' && code <= u'Z') || (code >= u'a' && code <= u'z');
  return letter ? std::u16string{static_cast<char16_t>(code), u':', u'\\'} : std::u16string();
}

}  // namespace shredder
