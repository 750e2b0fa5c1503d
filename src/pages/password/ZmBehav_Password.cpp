/*
 * Keeps a pair of password entries, their placeholders and their mismatch message in step with
 * each other and with the engine. Attaching, each behavior event and switching the group off all
 * lead to the same refresh, which works everything out anew from the page and the engine and keeps
 * no state of its own. The group's id decides which of the two passwords is looked up.
 */
#include "pages/password/ZmBehav_Password.h"

#include <string>
#include <vector>

#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/resources/UiResourceModules.h"

namespace {

using Element = htmlayout::dom::element;

constexpr DWORD kRemoteControlPasswordCharacters = 4000;
constexpr BOOL kNoSettingsPassword = 1;
constexpr UINT kMismatchText = 489;

// A secret read only to see whether it is there: wiped before its memory goes back.
class WipedText {
 public:
  explicit WipedText(size_t size) : units_(size, u'\0') {}
  ~WipedText() {
    // Volatile makes the compiler keep these writes; as plain stores to memory about to be freed
    // they could be dropped as dead.
    volatile char16_t* unit = units_.data();
    for (size_t i = 0; i < units_.size(); ++i) {
      unit[i] = u'\0';
    }
  }
  // Without copies, the text stays in the one buffer that the destructor wipes.
  WipedText(const WipedText&) = delete;
  WipedText& operator=(const WipedText&) = delete;

  char16_t* Data() { return units_.data(); }
  DWORD Size() const { return static_cast<DWORD>(units_.size()); }

 private:
  std::vector<char16_t> units_;
};

// The switch is read first, so a stored password that is turned off is not fetched at all. A
// failed read of either setting counts as no password.
bool IsRemoteControlPasswordStored(IZemroCore& core) {
  int32_t enabled = 0;
  if (core.GetPropertyInt(settings_keys::kRemoteControlPasswordEnabled, &enabled) != 0 || enabled == 0) {
    return false;
  }
  WipedText stored(kRemoteControlPasswordCharacters);
  return core.GetPropertyString(settings_keys::kRemoteControlPassword, stored.Data(), stored.Size()) == 0 &&
         stored.Data()[0] != u'\0';
}

// A missing entry reads as empty, so it matches an empty partner and differs from a filled one.
std::u16string EnteredText(const Element& entry) {
  return entry.is_valid() ? entry.get_value().get_string() : std::u16string();
}

// The text's number sits in the IDS attribute of a carrier element; without the carrier or the
// attribute the placeholder is empty.
std::u16string PlaceholderText(HELEMENT element, std::u16string_view id) {
  const Element carrier = FindDescendantById(element, id);
  const char16_t* ids = carrier.is_valid() ? carrier.get_attribute("IDS") : nullptr;
  return ids != nullptr ? htmlui::LanguageStringNumbered(ids) : std::u16string();
}

void ShowStoredState(Element entry, bool stored, const std::u16string& placeholder) {
  if (!entry.is_valid()) {
    return;
  }
  if (stored) {
    // The presence of the attribute is what counts: it is set with an empty value when nothing is
    // stored, so it has to be removed, not emptied, otherwise.
    entry.remove_attribute("nopassword");
  } else {
    entry.set_attribute("nopassword", u"");
  }
  entry.set_attribute("novalue", placeholder.c_str());
}

}  // namespace

ZmBehav_Password::ZmBehav_Password(ZmAppContext& context)
    : ZmBehav("ZmBehav_Password", HANDLE_MOUSE | HANDLE_KEY | HANDLE_FOCUS | HANDLE_BEHAVIOR_EVENT),
      context_(context) {}

void ZmBehav_Password::attached(HELEMENT element) { RefreshPasswordFields(element); }

BOOL ZmBehav_Password::handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) {
  // Refreshed before the base sees the event, so the error attributes already fit the current
  // entries when it is handled.
  RefreshPasswordFields(element);
  return ZmBehav::handle_event(element, event);
}

bool ZmBehav_Password::OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) {
  // The target already has its new state here, so a clear box means the switch was just turned
  // off.
  if (name == u"pwdon" && !Element(target).get_state(STATE_CHECKED)) {
    for (const std::u16string_view id : {u"pwd_1", u"pwd_2"}) {
      if (Element entry = FindDescendantById(element, id); entry.is_valid()) {
        entry.set_value(json::value(std::u16string_view(u"")));
      }
    }
    // The entries were emptied after the last refresh; without another, a mismatch between the old
    // texts would stay on show and keep the confirmation invalid.
    RefreshPasswordFields(element);
  }
  return false;
}

void ZmBehav_Password::RefreshPasswordFields(HELEMENT element) {
  const Element password = FindDescendantById(element, u"pwd_1");
  Element confirmation = FindDescendantById(element, u"pwd_2");
  const bool stored = IsPasswordStored(element);
  const std::u16string placeholder = PlaceholderText(element, stored ? u"stored_pass" : u"no_pass");
  ShowStoredState(password, stored, placeholder);
  ShowStoredState(confirmation, stored, placeholder);
  Element message = FindDescendantById(element, u"pwd_message");
  // Without a message line the placeholders are already up to date, but the entries are not
  // compared and no error is marked.
  if (!message.is_valid()) {
    return;
  }
  // The mismatch also travels as the field's error message: without a message the settings dialog's OK lets
  // an invalid field through, and the first entry would be stored as a password the user never confirmed.
  if (EnteredText(password) == EnteredText(confirmation)) {
    message.set_text(u" ");
    if (confirmation.is_valid()) {
      confirmation.remove_attribute("invalid_value");
      confirmation.remove_attribute("error_message");
    }
  } else {
    const std::u16string mismatch = htmlui::LanguageString(kMismatchText);
    message.set_text(mismatch.c_str());
    if (confirmation.is_valid()) {
      confirmation.set_attribute("invalid_value", u"");
      confirmation.set_attribute("error_message", mismatch.c_str());
    }
  }
  Element(element).update();
}

bool ZmBehav_Password::IsPasswordStored(HELEMENT element) {
  IZemroCore* core = context_.Core();
  if (core == nullptr) {
    return false;
  }
  if (Element(element).test("#zemro_password")) {
    // The engine answers 1 when there is no password, so the result must not be used as a truth
    // value.
    return core->IsPasswordSet() != kNoSettingsPassword;
  }
  return IsRemoteControlPasswordStored(*core);
}
