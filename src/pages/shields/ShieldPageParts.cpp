/*
 * Supplies the shield pages with small readers of engine records and with helpers that find and
 * change elements of the page document. Readers turn a failed query into an empty result or a
 * cleared flag, and the element helpers accept invalid elements or return them, so callers can
 * chain a search and a text change without testing in between. SetFlag is the exception and needs
 * a valid element.
 */
#include "pages/shields/ShieldPageParts.h"

#include <array>
#include <cstring>

#include "crt/Format.h"
#include "crt/Utf.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/ProviderActivity.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/resources/UiResourceModules.h"
#include "utilities/LinguisticCase.h"

namespace shieldpages {
namespace {

// What a page presets before the engine answers: waiting.
constexpr DWORD kPresetState = 1;

constexpr std::array<const char*, 3> kLabelTargets{"traffic_label", "last_scanned_label", "last_positive_label"};

}  // namespace

std::optional<ProviderStateRecord> ReadShieldState(IZemroCore& core, std::u16string_view name) {
  IZemroProvider* provider = core.GetProvider(std::u16string(name).c_str());
  ProviderStateRecord record{};
  // Preset before the query, so a provider that reports success without writing the state reads as
  // waiting.
  record.state = kPresetState;
  if (provider == nullptr || provider->GetState(&record) != 0) {
    return std::nullopt;
  }
  return record;
}

std::u16string ActivityText(const ProviderStateRecord& record) {
  const ProviderActivity activity = ReadProviderActivity(record);
  // Cast to signed to match %d; counters 12 and 3 give "12 / 3".
  return crt::FormatW(u"%d / %d", static_cast<int32_t>(activity.firstCounter),
                      static_cast<int32_t>(activity.secondCounter));
}

int32_t FirstActivityCounter(const ProviderStateRecord& record) {
  return static_cast<int32_t>(ReadProviderActivity(record).firstCounter);
}

bool IsServiceStopped(IZemroCore& core) {
  std::array<BYTE, kStatusRecordSize> record{};
  core.GetStatus(record.data(), kStatusRecordSize);
  uint32_t flags = 0;
  // Copied bytewise because the byte array promises no alignment for a 32-bit read.
  std::memcpy(&flags, record.data() + kStatusWordOffset, sizeof(flags));
  return (flags & kStatusServiceStopped) != 0;
}

void SetText(const htmlayout::dom::element& element, const std::u16string& text) {
  if (element.is_valid()) {
    // An element object is a handle, so this non-const copy changes the same node.
    htmlayout::dom::element target(element);
    target.set_text(text.c_str(), text.size());
  }
}

void SetFlag(htmlayout::dom::element& element, const char* name, bool on) {
  if (on) {
    element.set_attribute(name, u"");
  } else {
    element.remove_attribute(name);
  }
}

htmlayout::dom::element FindInDocument(const htmlayout::dom::element& any, std::u16string_view id) {
  // The search starts at the root, so any element of the page will do as the starting point.
  return any.is_valid() ? FindDescendantById(any.root(), id) : htmlayout::dom::element();
}

htmlayout::dom::element FindByProvider(const htmlayout::dom::element& container, std::u16string_view name) {
  if (!container.is_valid()) {
    return {};
  }
  for (const htmlayout::dom::element& candidate : container.find_all("[provider]")) {
    const char16_t* provider = candidate.get_attribute("provider");
    if (provider != nullptr && name == provider) {
      return candidate;
    }
  }
  return {};
}

void CopyDetailLabels(const htmlayout::dom::element& document, std::u16string_view labels) {
  for (size_t k = 0; k < kLabelTargets.size(); ++k) {
    const htmlayout::dom::element source =
        FindInDocument(document, std::u16string(labels) + static_cast<char16_t>(u'1' + k));
    if (source.is_valid()) {
      SetText(FindInDocument(document, crt::Utf8ToUtf16(kLabelTargets[k])), source.text());
    }
  }
}

void ShowDetailShieldName(const htmlayout::dom::element& document, const char16_t* ids) {
  std::u16string name = htmlui::LanguageStringNumbered(ids);
  MakeUpperLinguistic(name);
  SetText(FindInDocument(document, u"shield_name"), name);
}

}  // namespace shieldpages
