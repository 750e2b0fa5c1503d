/*
 * Lists USB drives in the page's "drive" element and turns the choice into a drive root. When the
 * dialog opens, the drive letters are tested, and the option of a kept drive carries its index
 * counted from A as its value. OK reads that value back into driveIndex, from which
 * GetSelectedDriveRoot builds the path. Without a usable drive the elements for choosing are
 * hidden instead.
 */
#include "settings/drives/ZmDlg_CreateRescueUSB.h"

#include <array>
#include <optional>
#include <string>

#include "crt/CaseFold.h"
#include "crt/Format.h"
#include "crt/LeadingNumber.h"
#include "fs/DeviceIo.h"
#include "fs/Drives.h"
#include "fs/Files.h"
#include "fs/KnownFolders.h"
#include "htmlui/elements/ValueText.h"
#include "settings/drives/RescueMessage.h"
#include "win32/KernelObject.h"

namespace {

using htmlayout::dom::element;

constexpr UINT kUsbWindowFlags = 129;
constexpr DWORD kVolumeTextSize = 261;

bool IsUsbDrive(char16_t letter) {
  // Without a trailing backslash the path names the volume itself; with one it would name the root
  // folder.
  const char16_t path[] = {u'\\', u'\\', u'?', u'\\', letter, u':', u'\0'};
  HANDLE device =
      CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (device == INVALID_HANDLE_VALUE) {
    return false;
  }
  STORAGE_PROPERTY_QUERY query{StorageDeviceProperty, PropertyStandardQuery, {0}};
  // Only the fixed part of the descriptor is given room, which is enough for BusType.
  STORAGE_DEVICE_DESCRIPTOR descriptor{};
  DWORD returned = 0;
  const BOOL asked = DeviceIoControl(device, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof(query), &descriptor,
                                     sizeof(descriptor), &returned, nullptr);
  CloseHandle(device);
  return asked && descriptor.BusType == BusTypeUsb;
}

// The option text of a kept drive; empty when its volume cannot be read.
std::u16string UsbCaption(char16_t letter) {
  const std::u16string root{letter, u':', u'\\'};
  std::array<WCHAR, kVolumeTextSize> label{};
  // The call needs the root with its trailing backslash. It fails for a drive without readable
  // media, and the empty caption then keeps that drive off the list.
  if (!GetVolumeInformationW(root.c_str(), label.data(), label.size(), nullptr, nullptr, nullptr, nullptr, 0)) {
    return u"";
  }
  const std::u16string caption{letter, u':'};
  return label[0] == u'\0' ? caption : caption + u" [" + label.data() + u"]";
}

char16_t SystemDriveLetter() {
  std::array<WCHAR, 260> folder{};
  // On failure the zero matches no letter, so no drive is left out as the system's.
  return GetSystemDirectoryW(folder.data(), folder.size()) > 0 ? crt::AsciiToUpper(folder[0]) : u'\0';
}

void SetHidden(element item, bool hidden) {
  if (!item.is_valid()) {
    return;
  }
  if (hidden) {
    item.set_attribute("hidden", u"");
  } else {
    item.remove_attribute("hidden");
  }
  item.update();
}

}  // namespace

ZmDlg_CreateRescueUSB::ZmDlg_CreateRescueUSB(CWnd* parent) : ZmHtm_Dialog(kUsbWindowFlags, parent) {}

INT_PTR ZmDlg_CreateRescueUSB::DoModal() { return DoModalPage(u"IDR_HTM_DIALOG_RESCUE_DISC_USB"); }

BOOL ZmDlg_CreateRescueUSB::OnInitDialog() {
  ZmHtm_Dialog::OnInitDialog();
  FillUsbDrives();
  // FALSE tells Windows not to set the default keyboard focus.
  return FALSE;
}

void ZmDlg_CreateRescueUSB::FillUsbDrives() {
  element drive = GetElementW(u"drive");
  const element popup = drive.is_valid() ? drive.find_first(u"popup") : element();
  element container = popup.is_valid() ? popup : drive;
  const DWORD mask = GetLogicalDrives();
  const char16_t system = SystemDriveLetter();
  std::optional<int> first;
  for (int index = 0; index < 26; ++index) {
    const auto letter = static_cast<char16_t>(u'A' + index);
    // Bit 0 stands for A:, so E: is index 4 and bit value 16. The device is opened last, only for
    // letters that are present and not the system's.
    if ((mask & (1U << index)) == 0 || letter == system || !IsUsbDrive(letter)) {
      continue;
    }
    const std::u16string caption = UsbCaption(letter);
    if (caption.empty() || !container.is_valid()) {
      continue;
    }
    element option = element::create("option", caption.c_str());
    container.append(option);
    option.set_attribute("value", crt::FormatW(u"%d", index).c_str());
    // Keeps the first index: with E: and F: it becomes 4 and stays 4 when 5 comes.
    first = first.value_or(index);
  }
  // A value here means an option was added, so `drive` is valid.
  if (first) {
    drive.set_value(json::value(std::u16string_view(crt::FormatW(u"%d", *first))));
    return;
  }
  for (const char16_t* id : {u"drive", u"ok", u"message"}) {
    SetHidden(GetElementW(id), true);
  }
  SetHidden(GetElementW(u"no_drive"), false);
}

void ZmDlg_CreateRescueUSB::OnCommandOk(ZmHtm_Command& command) {
  const element drive = GetElementW(u"drive");
  const std::u16string chosen = drive.is_valid() ? htmlui::ValueText(drive.get_value().raw()) : std::u16string();
  if (chosen.empty()) {
    drives::ShowWarning(GetElementW(u"message"));
    return;
  }
  driveIndex = crt::LeadingInt32(chosen);
  ZmHtm_Dialog::OnCommandOk(command);
}

CString ZmDlg_CreateRescueUSB::GetSelectedDriveRoot() const {
  if (driveIndex < 0) {
    return CString();
  }
  const char16_t root[] = {static_cast<char16_t>(u'A' + driveIndex), u':', u'\\', u'\0'};
  return CString(root);
}
