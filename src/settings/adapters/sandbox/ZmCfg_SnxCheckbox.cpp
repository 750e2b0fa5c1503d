/*
 * Moves one named sandbox option between a settings item and the engine's sandbox configuration.
 * The item's path is looked up in a fixed table, and the form of the row found decides which
 * engine calls are made and whether the value is an integer or a ";"-separated text. Load and Save
 * each open a session of their own, return at once with the open status if that failed, and
 * otherwise finish with the session's Close. A path that is not in the table is treated like a
 * key-only row, so nothing is read from or written to the engine for it.
 */
#include "settings/adapters/sandbox/ZmCfg_SnxCheckbox.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/LeadingNumber.h"
#include "crt/Utf.h"
#include "engine/interfaces/IZemroCore.h"
#include "settings/adapters/AdapterValues.h"
#include "settings/adapters/sandbox/SandboxConfigSession.h"
#include "settings/adapters/sandbox/SandmoorDesktopHost.h"
#include "shell/ChangeNotify.h"

namespace {

using Getter = DWORD (IZemroCore::*)(HANDLE, int32_t*);
using Setter = DWORD (IZemroCore::*)(HANDLE, int32_t);

// Flag and desktop icon rows go through their own get and set; auto-sandbox rows share one pair of
// engine calls and differ by browser bit. Border, copy limit and RAM disk are texts handled by
// LoadText and SaveText. A key-only row makes no engine call: it loads as 0 and Save writes
// nothing.
enum class Form { kFlag, kAutoSandbox, kDesktopIcon, kBorder, kCopyLimit, kRamDisk, kKeyOnly };

struct Option {
  std::u16string_view name;
  Form form;
  Getter get = nullptr;
  Setter set = nullptr;
  // One bit per browser, passed to the shared auto-sandbox calls; the other forms leave it 0.
  DWORD browser = 0;
};

// Every kFlag and kDesktopIcon row must name both get and set, because they are called without a
// null test. The array size must match the rows: a larger one would append rows with an empty
// name, form kFlag and null functions, and an empty path would then match them.
constexpr std::array<Option, 28> kOptions{{
    {u"SNX_TITLEBAR_CHANGE", Form::kFlag, &IZemroCore::GetSandboxTitlebarChange, &IZemroCore::SetSandboxTitlebarChange},
    {u"SNX_INFO_POPUP", Form::kFlag, &IZemroCore::GetSandboxInfoPopup, &IZemroCore::SetSandboxInfoPopup},
    {u"SNX_SCREEN_CAPTURE", Form::kFlag, &IZemroCore::GetSandboxScreenCapture, &IZemroCore::SetSandboxScreenCapture},
    {u"SNX_JOB", Form::kFlag, &IZemroCore::GetSandboxJob, &IZemroCore::SetSandboxJob},
    {u"SNX_DROPRIGHTS", Form::kFlag, &IZemroCore::GetSandboxDropRights, &IZemroCore::SetSandboxDropRights},
    {u"SNX_WNDCLASS", Form::kFlag, &IZemroCore::GetSandboxWndClass, &IZemroCore::SetSandboxWndClass},
    {u"SNX_IPC", Form::kFlag, &IZemroCore::GetSandboxIpc, &IZemroCore::SetSandboxIpc},
    {u"SNX_WEB_AUTOSNX_IE", Form::kAutoSandbox, nullptr, nullptr, 1},
    {u"SNX_WEB_AUTOSNX_FIREFOX", Form::kAutoSandbox, nullptr, nullptr, 2},
    {u"SNX_WEB_AUTOSNX_CHROME", Form::kAutoSandbox, nullptr, nullptr, 4},
    {u"SNX_WEB_AUTOSNX_OPERA", Form::kAutoSandbox, nullptr, nullptr, 8},
    {u"SNX_WEB_AUTOSNX_OPERANEXT", Form::kAutoSandbox, nullptr, nullptr, 16},
    {u"SNX_WEB_AUTOSNX_SAFARI", Form::kAutoSandbox, nullptr, nullptr, 32},
    {u"SNX_WEB_SMART_VIRTUALIZATION", Form::kFlag, &IZemroCore::GetSandboxWebSmartVirtualization,
     &IZemroCore::SetSandboxWebSmartVirtualization},
    {u"SNX_WEB_STORAGE", Form::kFlag, &IZemroCore::GetSandboxWebStorage, &IZemroCore::SetSandboxWebStorage},
    {u"SNX_WEB_UPDATERS", Form::kFlag, &IZemroCore::GetSandboxWebUpdaters, &IZemroCore::SetSandboxWebUpdaters},
    {u"SDMOOR_DESKTOP_ICON", Form::kDesktopIcon, &IZemroCore::GetSandmoorDesktopIcon,
     &IZemroCore::SetSandmoorDesktopIcon},
    {u"SDMOOR_FADE_EFFECT", Form::kFlag, &IZemroCore::GetSandmoorFadeEffect, &IZemroCore::SetSandmoorFadeEffect},
    {u"SDMOOR_SECURED_DNS", Form::kFlag, &IZemroCore::GetSandmoorSecuredDns, &IZemroCore::SetSandmoorSecuredDns},
    {u"SDMOOR_KBD", Form::kFlag, &IZemroCore::GetSandmoorKeyboard, &IZemroCore::SetSandmoorKeyboard},
    {u"SNX_RED_BORDER", Form::kBorder},
    {u"SNX_COPYLIMIT", Form::kCopyLimit},
    {u"SNX_RAMDISK", Form::kRamDisk},
    {u"SDMOOR_CLIPBOARD", Form::kKeyOnly},
    {u"SDMOOR_BHO", Form::kKeyOnly},
    {u"SDMOOR_REDIR", Form::kKeyOnly},
    {u"SDMOOR_REBOOT_AUTOCLEANUP", Form::kKeyOnly},
    {u"SDMOOR_SIGNED_APPS", Form::kKeyOnly},
}};

// The empty name is what GetKey tests to tell an unknown path from a key-only row.
constexpr Option kUnknown{u"", Form::kKeyOnly};
constexpr int32_t kBorderEnabled = 1;
constexpr int32_t kBorderSecondChoice = 2;

// The reference points into constants, so callers may keep it.
const Option& OptionNamed(std::u16string_view name) {
  const auto option =
      std::find_if(kOptions.begin(), kOptions.end(), [&](const Option& candidate) { return candidate.name == name; });
  return option != kOptions.end() ? *option : kUnknown;
}

// Empty fields are kept, so the result has one field more than the text has semicolons: "1;;3"
// gives "1", "" and "3", and an empty text gives one empty field. SaveText relies on this when it
// checks the count.
std::vector<std::u16string> Fields(const std::u16string& text) {
  std::vector<std::u16string> fields;
  size_t start = 0;
  for (size_t at = text.find(u';'); at != std::u16string::npos; at = text.find(u';', start)) {
    fields.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  fields.push_back(text.substr(start));
  return fields;
}

// "#" and hexadecimal digits; 0 when the field does not start so or the number does not fit.
int32_t Colour(const std::u16string& field) {
  const std::string text = crt::Utf16ToUtf8(field);
  uint32_t colour = 0;
  // Parsing stops at the first character that is not a hexadecimal digit, so "#ffz" still gives
  // 255, while "ff" without the "#" gives 0.
  if (text.size() < 2 || text[0] != '#' ||
      std::from_chars(text.data() + 1, text.data() + text.size(), colour, 16).ec != std::errc()) {
    return 0;
  }
  // The bit pattern is kept: "#ffffffff" becomes -1, and LoadText prints it as unsigned again.
  return static_cast<int32_t>(colour);
}

std::u16string LoadText(IZemroCore& core, HANDLE config, Form form) {
  if (form == Form::kBorder) {
    // These defaults stand for whatever the engine does not fill in; untouched, they give
    // "1;#0;2;1".
    int32_t flags = kBorderEnabled, colour = 0, thickness = 2;
    core.GetSandboxBorder(config, &flags, &colour, &thickness);
    // Flags 3, colour 255 and thickness 4 give "1;#ff;4;2".
    return crt::FormatW(u"%d;#%x;%d;%d", (flags & kBorderEnabled) != 0 ? 1 : 0, static_cast<uint32_t>(colour),
                        thickness, (flags & kBorderSecondChoice) != 0 ? 2 : 1);
  }
  if (form == Form::kCopyLimit) {
    int32_t enabled = 0, limit = 0;
    core.GetSandboxCopyLimit(config, &enabled, &limit);
    return crt::FormatW(u"%d;%d", enabled, limit);
  }
  // Any form other than border and copy limit ends up here, so callers must pass only the three
  // text forms.
  int32_t first = 0, second = 0, third = 0;
  core.GetSandboxRamDisk(config, &first, &second, &third);
  return crt::FormatW(u"%d;%d;%d", first, second, third);
}

void SaveText(IZemroCore& core, HANDLE config, Form form, const std::vector<std::u16string>& fields) {
  // The field count must fit the form exactly; otherwise no engine setter is called.
  if (form == Form::kBorder && fields.size() == 4) {
    // Reverses LoadText: in "1;#ff;4;2" the first field gives 1 and the last gives 2, so flags is
    // 3.
    const int32_t flags = (crt::LeadingInt32(fields[0]) != 0 ? kBorderEnabled : 0) |
                          (crt::LeadingInt32(fields[3]) == 2 ? kBorderSecondChoice : 0);
    core.SetSandboxBorder(config, flags, Colour(fields[1]), crt::LeadingInt32(fields[2]));
  } else if (form == Form::kCopyLimit && fields.size() == 2) {
    core.SetSandboxCopyLimit(config, crt::LeadingInt32(fields[0]), crt::LeadingInt32(fields[1]));
  } else if (form == Form::kRamDisk && fields.size() == 3) {
    core.SetSandboxRamDisk(config, crt::LeadingInt32(fields[0]), crt::LeadingInt32(fields[1]),
                           crt::LeadingInt32(fields[2]));
  }
}

void SaveFlag(IZemroCore& core, HANDLE config, const Option& option, int32_t enabled, SandmoorDesktopHost& desktop) {
  if (option.form == Form::kAutoSandbox) {
    core.SetSandboxWebAutoSandbox(config, option.browser, enabled);
    // Tells the shell that associations have changed, so that it refreshes what it shows. The
    // return after it is needed because these rows have no set function.
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    return;
  }
  (core.*option.set)(config, enabled);
  if (option.form == Form::kDesktopIcon) {
    desktop.CreateSandmoorBrowserShortcut(enabled == 1);
  }
}

// The forms whose value is a plain 0 or 1.
bool IsFlag(Form form) { return form == Form::kFlag || form == Form::kAutoSandbox || form == Form::kDesktopIcon; }

}  // namespace

std::u16string ZmCfg_SnxCheckbox::GetKey() const {
  const Option& option = OptionNamed(Path());
  return option.name.empty() ? std::u16string() : u"RW_" + std::u16string(option.name);
}

DWORD ZmCfg_SnxCheckbox::Load() {
  SandboxConfigSession session(Application().Core());
  if (session.OpenStatus() != ERROR_SUCCESS) {
    // The value is replaced even when the open fails, and by the integer 0 for the text options
    // too.
    SetValue(json::value(0));
    return session.OpenStatus();
  }
  const Option& option = OptionNamed(Path());
  int32_t value = 0;
  // Must be tested before IsFlag, which also accepts this form although its get is null.
  if (option.form == Form::kAutoSandbox) {
    session.Core().GetSandboxWebAutoSandbox(session.Handle(), option.browser, &value);
  } else if (IsFlag(option.form)) {
    (session.Core().*option.get)(session.Handle(), &value);
  }
  if (option.form == Form::kBorder || option.form == Form::kCopyLimit || option.form == Form::kRamDisk) {
    SetValue(json::value(std::u16string_view(LoadText(session.Core(), session.Handle(), option.form))));
  } else {
    SetValue(json::value(value));
  }
  return session.Close();
}

DWORD ZmCfg_SnxCheckbox::Save() {
  SandboxConfigSession session(Application().Core());
  if (session.OpenStatus() != ERROR_SUCCESS) {
    return session.OpenStatus();
  }
  const Option& option = OptionNamed(Path());
  if (IsFlag(option.form)) {
    // Any integer other than 0 is stored as 1, which is also what SaveFlag's test for the shortcut
    // expects.
    SaveFlag(session.Core(), session.Handle(), option, settings::ValueAsInteger(Value()) != 0 ? 1 : 0, desktop_);
  } else if (option.form != Form::kKeyOnly) {
    SaveText(session.Core(), session.Handle(), option.form, Fields(settings::ValueAsText(Value())));
  }
  return session.Close();
}
