#pragma once

// What the shields page and the security page share besides the detail fill: a shield's state record as they
// read it, its activity text, the engine service's state, the detail popup's labels and shield name.

#include <optional>
#include <string>
#include <string_view>

#include "engine/interfaces/ProviderStateRecord.h"
#include "hlengine/DomElement.h"

class IZemroCore;

namespace shieldpages {

inline constexpr UINT_PTR kPopupTimer = 10028;
inline constexpr UINT kPopupMilliseconds = 350;
inline constexpr UINT_PTR kActivityTimer = 10029;
inline constexpr UINT kActivityMilliseconds = 200;
inline constexpr UINT_PTR kRefreshTimer = 10030;
inline constexpr UINT kRefreshMilliseconds = 2000;

// The shield's state record; nothing when the engine has no such provider or cannot tell its state.
std::optional<ProviderStateRecord> ReadShieldState(IZemroCore& core, std::u16string_view name);
// The record's two activity counters as the pages show them: "first / second".
std::u16string ActivityText(const ProviderStateRecord& record);
int32_t FirstActivityCounter(const ProviderStateRecord& record);
// True while the engine's status record says its service is stopped.
bool IsServiceStopped(IZemroCore& core);

void SetText(const htmlayout::dom::element& element, const std::u16string& text);
// A present attribute with the empty text; removed when `on` is false.
void SetFlag(htmlayout::dom::element& element, const char* name, bool on);
// The element of the element's document with that id; invalid when there is none.
htmlayout::dom::element FindInDocument(const htmlayout::dom::element& any, std::u16string_view id);
// The first element under `container` whose "provider" is exactly the name (compared, never put in a selector).
htmlayout::dom::element FindByProvider(const htmlayout::dom::element& container, std::u16string_view name);

// The texts of the elements "<labels>1" to "<labels>3" of the document go into its "traffic_label",
// "last_scanned_label" and "last_positive_label"; missing ones are skipped.
void CopyDetailLabels(const htmlayout::dom::element& document, std::u16string_view labels);
// The string named by `ids` in the UI language module, upper-cased, becomes the text of "shield_name".
void ShowDetailShieldName(const htmlayout::dom::element& document, const char16_t* ids);

}  // namespace shieldpages
