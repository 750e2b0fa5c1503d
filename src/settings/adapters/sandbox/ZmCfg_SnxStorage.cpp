/*
 * Moves one of two storage settings, picked by the object's path, between the page, a text of
 * fields joined by semicolons and the engine. Load builds the text and WriteWidget splits it over
 * the controls; ReadWidget builds it anew from the page and Save splits it for the engine. The
 * number of fields, three for the drive and two for the mount, is what tells a usable value from
 * one that was never loaded, so every place that builds or splits the text must agree on it.
 */
#include "settings/adapters/sandbox/ZmCfg_SnxStorage.h"

#include <string>
#include <vector>

#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/LeadingNumber.h"
#include "engine/interfaces/IZemroCore.h"
#include "htmlui/elements/SuiteErrorText.h"
#include "settings/adapters/AdapterValues.h"
#include "settings/adapters/sandbox/SandboxConfigSession.h"
#include "settings/adapters/sandbox/SandboxWidgets.h"
#include "settings/adapters/sandbox/StorageDriveLists.h"
#include "settings/adapters/sandbox/ValueFields.h"

namespace {

constexpr DWORD kNoElement = 232;
constexpr char16_t kDrivePath[] = u"SNX_STORDRIVEFLAGS";
constexpr char16_t kMountPath[] = u"SNX_STORMOUNTFLAGS";
// The mount flags share one number: 13 is choice 1, automatic mounting (4) and the mount button
// enabled (8).
constexpr int32_t kChoiceMask = 0x3;
constexpr int32_t kAutomount = 0x4;
constexpr int32_t kMountEnabled = 0x8;
constexpr int32_t kUnmountEnabled = 0x10;

using sandbox::element;

// A string cannot be constructed from a null pointer, so null becomes an empty field.
std::u16string TextOf(LPCWSTR text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

std::u16string ValueText(const element& control) { return settings::ValueAsText(control.get_value()); }

void SetText(element control, const std::u16string& text) {
  if (control.is_valid()) {
    control.set_value(json::value(std::u16string_view(text)));
  }
}

// A missing button counts as not disabled, so it adds no flag in ReadWidget.
bool IsDisabled(const element& control) { return control.is_valid() && control.get_state(STATE_DISABLED); }

void SetEnabled(element control, bool enabled) {
  if (control.is_valid()) {
    const UINT bit = STATE_DISABLED;
    // The first argument holds the state bits to set, the second those to clear; enabling
    // therefore clears the disabled bit.
    control.set_state(enabled ? 0 : bit, enabled ? bit : 0, true);
  }
}

element Button(const element& bound, const char16_t* id) {
  const element buttons = sandbox::ChildById(bound, u"snx_buttons");
  return buttons.is_valid() ? sandbox::ChildById(buttons, id) : element();
}

// True when the folder can be stored; otherwise "path" carries the mark that stops the dialog's OK.
bool MarkFolder(element path, const std::u16string& folder) {
  // The semicolon separates the fields: choice 1, letter D and folder "D:\a;b" would give
  // "1;D;D:\a;b", four fields, which WriteWidget and Save do not take as a drive value.
  const bool storable = folder.find(u';') == std::u16string::npos;
  if (!path.is_valid()) {
    return storable;
  }
  if (storable) {
    // Both attributes go as soon as the folder is storable, or an earlier mark would outlast the
    // correction.
    path.remove_attribute("invalid_value");
    path.remove_attribute("error_message");
  } else {
    path.set_attribute("error_message", htmlui::ErrorTextOf(ERROR_INVALID_NAME).c_str());
    path.set_attribute("invalid_value", u"");
  }
  path.update();
  return storable;
}

}  // namespace

std::u16string ZmCfg_SnxStorage::GetKey() const {
  if (Path() == kDrivePath) {
    return u"RW_SNX_STORDRIVEFLAGS";
  }
  return Path() == kMountPath ? u"RW_SNX_STORMOUNTFLAGS" : u"";
}

DWORD ZmCfg_SnxStorage::ReadWidget(HELEMENT handle) {
  const element bound(handle);
  const element radios = bound.is_valid() ? bound.find_first(u".snx_radios") : element();
  const element volume = bound.is_valid() ? bound.find_first(u".volume") : element();
  if (!radios.is_valid() || !volume.is_valid()) {
    return kNoElement;
  }
  const int32_t choice = sandbox::RadioGroupValue(radios);
  const std::u16string letter = ValueText(volume);
  if (Path() == kDrivePath) {
    const element path = sandbox::ChildById(bound, u"path");
    const std::u16string folder = ValueText(path);
    if (MarkFolder(path, folder)) {
      SetValue(json::value(std::u16string_view(crt::FormatW(u"%d;", choice) + letter + u";" + folder)));
    }
  } else if (Path() == kMountPath) {
    // The buttons are read crosswise: a disabled unmount button gives 8, a disabled mount button
    // 16. While exactly one is enabled, this returns what WriteWidget showed: "13;X" disables
    // unmount, and 1 + 4 + 8 is 13 again. The terms are added, so the choice must stay within 0 to
    // 3 or it would run into the automount bit.
    const int32_t flags = choice + (sandbox::IsChecked(sandbox::ChildById(bound, u"automount")) ? kAutomount : 0) +
                          (IsDisabled(Button(bound, u"unmount")) ? kMountEnabled : 0) +
                          (IsDisabled(Button(bound, u"mount")) ? kUnmountEnabled : 0);
    SetValue(json::value(std::u16string_view(crt::FormatW(u"%d;", flags) + letter)));
  } else {
    SetValue(json::value(std::u16string_view(u"")));
  }
  return ERROR_SUCCESS;
}

DWORD ZmCfg_SnxStorage::WriteWidget(HELEMENT handle) {
  const element bound(handle);
  if (!bound.is_valid()) {
    return kNoElement;
  }
  const std::vector<std::u16string> fields = sandbox::SplitFields(settings::ValueAsText(Value()));
  const element radios = bound.find_first(u".snx_radios");
  const element volume = bound.find_first(u"widget.volume");
  if (Path() == kDrivePath) {
    // Checked before the first control is touched, so a value that was never loaded does not half
    // fill the page.
    if (fields.size() != 3) {
      return kNoElement;
    }
    sandbox::FillSandboxVolumeList(sandbox::ChildById(bound, u"snx_volumes"));
    if (radios.is_valid()) {
      sandbox::SetRadioGroupValue(radios, crt::LeadingInt32(fields[0]));
    }
    SetText(volume, fields[1]);
    SetText(sandbox::ChildById(bound, u"path"), fields[2]);
  } else if (Path() == kMountPath) {
    if (fields.size() != 2) {
      return kNoElement;
    }
    sandbox::FillFreeDriveLetterList(sandbox::ChildById(bound, u"snx_volumes2"));
    const int32_t flags = crt::LeadingInt32(fields[0]);
    if (radios.is_valid()) {
      sandbox::SetRadioGroupValue(radios, flags & kChoiceMask);
    }
    SetText(volume, fields[1]);
    sandbox::SetChecked(sandbox::ChildById(bound, u"automount"), (flags & kAutomount) != 0);
    SetEnabled(Button(bound, u"mount"), (flags & kMountEnabled) != 0);
    SetEnabled(Button(bound, u"unmount"), (flags & kUnmountEnabled) != 0);
  }
  return ERROR_SUCCESS;
}

DWORD ZmCfg_SnxStorage::Save() {
  SandboxConfigSession session(Application().Core());
  if (session.OpenStatus() != ERROR_SUCCESS) {
    return session.OpenStatus();
  }
  const std::vector<std::u16string> fields = sandbox::SplitFields(settings::ValueAsText(Value()));
  DWORD result = ERROR_SUCCESS;
  // A value with the wrong number of fields falls through both branches, and the stored setting
  // stays untouched.
  if (Path() == kDrivePath && fields.size() == 3) {
    result = session.Core().SetSandboxStorageDriveFlags(session.Handle(), crt::LeadingInt32(fields[0]),
                                                        fields[1].c_str(), fields[2].c_str());
  } else if (Path() == kMountPath && fields.size() == 2 && !fields[1].empty()) {
    // The engine takes a single character, so only the first one of the field is passed. A value
    // without a letter, such as "4;", does not get this far.
    result = session.Core().SetSandboxStorageMountFlags(session.Handle(), crt::LeadingInt32(fields[0]), fields[1][0]);
  }
  // Closed on failure of the set operation too; its result is the one reported, not that of the
  // close.
  session.Close();
  return result;
}

DWORD ZmCfg_SnxStorage::Load() {
  // The integer 0 has neither two nor three fields, so after a failed load WriteWidget refuses it
  // and Save writes nothing.
  SetValue(json::value(0));
  SandboxConfigSession session(Application().Core());
  if (session.OpenStatus() != ERROR_SUCCESS) {
    return session.OpenStatus();
  }
  if (Path() == kDrivePath) {
    int32_t choice = 0;
    LPCWSTR volume = nullptr;
    LPCWSTR folder = nullptr;
    if (const DWORD read = session.Core().GetSandboxStorageDriveFlags(session.Handle(), &choice, &volume, &folder)) {
      session.Close();
      return read;
    }
    // TextOf copies both strings while the session is still open.
    SetValue(json::value(std::u16string_view(crt::FormatW(u"%d;", choice) + TextOf(volume) + u";" + TextOf(folder))));
  } else if (Path() == kMountPath) {
    int32_t flags = 0;
    WCHAR letter = 0;
    if (const DWORD read = session.Core().GetSandboxStorageMountFlags(session.Handle(), &flags, &letter)) {
      session.Close();
      return read;
    }
    // A zero letter means none and becomes an empty field, giving "4;" for flags 4; otherwise a
    // zero character would end up inside the text.
    const std::u16string letterText = letter != 0 ? std::u16string(1, letter) : std::u16string();
    SetValue(json::value(std::u16string_view(crt::FormatW(u"%d;", flags) + letterText)));
  }
  return session.Close();
}
