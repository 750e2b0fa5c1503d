/*
 * Moves one sender list between the page and the shield that the engine core hands out. Both
 * directions fetch the shield anew and choose the list by the adapter's key. Line breaks become
 * ";" on the way out and ";" becomes a line break on the way in, character for character, so an
 * entry that itself contains ";" comes back as two lines.
 */
#include "settings/adapters/ZmCfg_BlackWhiteList.h"

#include <algorithm>
#include <string>

#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroProvider.h"
#include "settings/adapters/AdapterValues.h"
#include "win32/Recorders.h"

namespace {

constexpr DWORD kWhiteList = 2;
constexpr DWORD kBlackList = 1;
// The shield's own meaning; passed unchanged.
constexpr DWORD kSetListKind = 5;

IZemroProvider* AntiSpamShield(IZemroCore* core) {
  return core != nullptr ? core->GetProvider(u"AntiSpamShield") : nullptr;
}

std::u16string Replaced(std::u16string text, char16_t from, char16_t to) {
  std::replace(text.begin(), text.end(), from, to);
  return text;
}

// The shield may take a noticeable time.
class WaitCursor {
 public:
  WaitCursor() { SetCursor(LoadCursorW(nullptr, IDC_WAIT)); }
  // Shows the plain arrow, not the cursor that was there before.
  ~WaitCursor() { SetCursor(LoadCursorW(nullptr, IDC_ARROW)); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

std::u16string ZmCfg_BlackWhiteList::GetKey() const {
  return Type() == u"white_list" ? u"RW_SPAM_WHITELIST" : u"RW_SPAM_BLACKLIST";
}

DWORD ZmCfg_BlackWhiteList::Save() {
  IZemroProvider* shield = AntiSpamShield(Application().Core());
  if (shield == nullptr) {
    return ERROR_INVALID_HANDLE;
  }
  // Lives until the return expression has been evaluated, so the wait cursor covers the shield's
  // whole call.
  const WaitCursor wait;
  return shield->SetList(GetKey() == u"RW_SPAM_WHITELIST" ? kWhiteList : kBlackList, kSetListKind,
                         Replaced(settings::ValueAsText(Value()), u'\n', u';'));
}

DWORD ZmCfg_BlackWhiteList::Load() {
  IZemroProvider* shield = AntiSpamShield(Application().Core());
  if (shield == nullptr) {
    return ERROR_INVALID_HANDLE;
  }
  const WaitCursor wait;
  std::u16string text;
  const DWORD status = shield->GetList(GetKey() == u"RW_SPAM_WHITELIST" ? kWhiteList : kBlackList, text);
  SetValue(json::value(std::u16string_view(Replaced(text, u';', u'\n'))));
  return status;
}
