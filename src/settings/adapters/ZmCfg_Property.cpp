#include "settings/adapters/ZmCfg_Property.h"

#include <new>
#include <vector>

#include "app/base/texts/ScanAreaNames.h"
#include "crt/Format.h"
#include "crt/LeadingNumber.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"

namespace {

constexpr DWORD kLoadBufferSize = 4000;
// The web shield's blocked addresses outgrow every other property.
constexpr std::u16string_view kBlockedUrlsPath = u"WebShield/WebScanner/BlockedURLs";
constexpr DWORD kBlockedUrlsBufferSize = 0x10000;
// The one conversion the adapters know: a ";"-separated list of scan areas shown by their names. Nothing
// turns the names back, so a property shown this way is never stored.
constexpr std::u16string_view kFriendlyScanAreas = u"to_friendly_scan_areas";

// The text a value stands for when stored: strings as they are, numbers in decimal, "true" or "false".
std::u16string StoredText(const json::value& value) {
  if (value.is_bool()) {
    return value.get(false) ? u"true" : u"false";
  }
  if (value.is_int()) {
    return crt::FormatW(u"%d", value.get(0));
  }
  return value.get_string();
}

// The buffer the path's text is read into; the large one falls back to the ordinary size when it cannot be had.
std::vector<char16_t> LoadBuffer(const std::u16string& path) {
  if (path == kBlockedUrlsPath) {
    try {
      return std::vector<char16_t>(kBlockedUrlsBufferSize, u'\0');
    } catch (const std::bad_alloc&) {
      return std::vector<char16_t>(kLoadBufferSize, u'\0');
    }
  }
  return std::vector<char16_t>(kLoadBufferSize, u'\0');
}

}  // namespace

ZmCfg_Property::ZmCfg_Property(HELEMENT element, ZmAppContext& application) : EngineBoundAdapter(element, application) {
  const htmlayout::dom::element bound(element);
  isCheckbox_ = bound.is_valid() && bound.get_ctl_type() == CTL_CHECKBOX;
  invert_ = isCheckbox_ && bound.get_attribute("invert_value") != nullptr;
}

void ZmCfg_Property::Copy(const ZmCfg_Item* other) {
  ZmCfg_Item::Copy(other);
  if (const auto* property = dynamic_cast<const ZmCfg_Property*>(other)) {
    isCheckbox_ = property->isCheckbox_;
    invert_ = property->invert_;
  }
}

std::u16string ZmCfg_Property::GetKey() const { return Path(); }

DWORD ZmCfg_Property::Load() {
  std::vector<char16_t> buffer = LoadBuffer(Path());
  if (const DWORD status = Get(Path(), buffer.data(), static_cast<DWORD>(buffer.size()))) {
    return status;
  }
  buffer.back() = u'\0';
  ConvertLoadedText(buffer.data());
  return 0;
}

void ZmCfg_Property::ConvertLoadedText(const std::u16string& text) {
  if (isCheckbox_) {
    SetValue(json::value(invert_ ? text == u"0" : text == u"1" || text.empty()));
    return;
  }
  if (Convert() == kFriendlyScanAreas) {
    std::u16string names;
    FormatScanAreaNames(text, names);
    SetValue(json::value(std::u16string_view(names)));
    return;
  }
  SetValue(json::value(std::u16string_view(text)));
}

DWORD ZmCfg_Property::Save() {
  if (Convert() == kFriendlyScanAreas) {
    return 0;
  }
  std::u16string text = StoredText(Value());
  if (isCheckbox_) {
    text = invert_ ? (text == u"true" ? u"0" : u"1") : (text == u"false" ? u"0" : u"1");
  }
  return Set(Path(), text.c_str());
}

DWORD ZmCfg_Property::Get(const std::u16string& path, LPWSTR buffer, DWORD size) {
  IZemroCore* core = Application().Core();
  if (core == nullptr) {
    return kNoCoreInterface;
  }
  const std::u16string url = PropertyUrl(path);
  if (!isCheckbox_ || buffer == nullptr) {
    return core->GetPropertyString(url.c_str(), buffer, size);
  }
  if (size != 0) {
    buffer[0] = u'\0';
  }
  int32_t number = 0;
  const DWORD status = core->GetPropertyInt(url.c_str(), &number);
  if (status == 0 && size != 0) {
    const std::u16string text = crt::FormatW(u"%d", number).substr(0, size - 1);
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = u'\0';
  }
  return status;
}

DWORD ZmCfg_Property::Set(const std::u16string& path, LPCWSTR text) {
  IZemroCore* core = Application().Core();
  if (core == nullptr) {
    return kNoCoreInterface;
  }
  const std::u16string url = PropertyUrl(path);
  if (isCheckbox_ && text != nullptr) {
    return core->SetPropertyInt(url.c_str(), _wtoi(text));
  }
  return core->SetPropertyString(url.c_str(), text);
}

std::u16string ZmCfg_Property::PropertyUrl(const std::u16string& path) {
  return std::u16string(settings_keys::kScheme) + path;
}
