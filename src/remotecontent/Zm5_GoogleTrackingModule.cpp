/*
 * Chooses which UI log entries go to web analytics and gives its base class the collection host,
 * the account and the edition's page prefix. The constructor merges the built-in command names
 * with those of a setting into one set, which Accepts later only looks up.
 */
#include "remotecontent/Zm5_GoogleTrackingModule.h"

#include <array>
#include <utility>

#include "crt/ErrorCodes.h"
#include "remotecontent/CommonSettingText.h"
#include "remotecontent/DefaultTrackingCommands.h"
#include "remotecontent/services/SplitString.h"
#include "suite/settings/Settings.h"

namespace {

constexpr int32_t kUiEvent = 0;
constexpr int32_t kPageView = 2;
constexpr DWORD kProductStore = 2;
constexpr DWORD kSettingLength = 260;
constexpr char16_t kDefaultAccountId[] = u"UA-4920761-03";
constexpr char16_t kDefaultCollectionHost[] = u"www.google-analytics.com";

std::u16string ReadCommonText(LPCWSTR key, LPCWSTR defaultValue) {
  std::array<char16_t, kSettingLength> buffer{};
  // A failed read gives the default too, so an error does not leave the account or the host empty.
  if (kdw::settings::GetProperty(kProductStore, u"Common", key, defaultValue, buffer.data(), kSettingLength) !=
      ERROR_SUCCESS) {
    return defaultValue;
  }
  return buffer.data();
}

const char16_t* EditionPrefix(int32_t editionType) {
  switch (editionType) {
    case 1:
      return u"/st-2015";
    case 2:
      return u"/ad-2015";
    case 3:
      return u"/co-2015";
    case 12:
      return u"/su-2015";
    case 14:
      return u"/wp-2015";
    // An edition without a case of its own, such as 4, still gets a prefix.
    default:
      return u"/xx-2015";
  }
}

}  // namespace

// The base class is built before the members, so the host is read by a free function that needs
// none of them.
Zm5_GoogleTrackingModule::Zm5_GoogleTrackingModule(std::function<int32_t()> editionType)
    : GoogleAnalyticsLogger(CollectionHost::Parse(ReadCommonText(u"GACollectionHost", kDefaultCollectionHost))),
      editionType_(std::move(editionType)),
      trackedCommands_(DefaultTrackingCommands.begin(), DefaultTrackingCommands.end()) {
  // Empty pieces are kept: an empty value thus tracks the script clicks, which carry no command.
  for (std::u16string& name : SplitString(ReadCommonSettingText(u"TrackingCommands"), u",", true)) {
    // A name that is already built in is held once, as the set ignores repeats.
    trackedCommands_.insert(std::move(name));
  }
}

Zm5_GoogleTrackingModule::~Zm5_GoogleTrackingModule() = default;

bool Zm5_GoogleTrackingModule::Accepts(const kdw::ui::logs::LogEntry& entry) const {
  // Tested first, so a page view is refused even when its label is a tracked command. A UI event
  // then passes whatever its label, and other kinds need their label in the set.
  if (entry.kind == kPageView) {
    return false;
  }
  return entry.kind == kUiEvent || trackedCommands_.contains(entry.label);
}

void Zm5_GoogleTrackingModule::GetPagePrefix(std::u16string& hit) { hit += EditionPrefix(editionType_()); }

std::u16string Zm5_GoogleTrackingModule::GetAccountId() { return ReadCommonText(u"GAAccountID", kDefaultAccountId); }
