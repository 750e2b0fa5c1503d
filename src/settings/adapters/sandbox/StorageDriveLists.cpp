/*
 * Fills two drop-down lists from the bit mask of drive letters in use: one takes the used letters
 * that pass the volume tests, the other the unused letters. Both run the same course: remove the
 * marked options, append new ones from A to Z, then select the first letter added. A volume's
 * caption needs a walk from letter to volume to physical disk number for the solid-state test. A
 * drive whose free space or disk number cannot be found is still listed, with a shorter caption.
 */
#include "settings/adapters/sandbox/StorageDriveLists.h"

#include <array>
#include <cstring>
#include <optional>
#include <string>

#include "crt/CaseFold.h"
#include "fs/DeviceIo.h"
#include "fs/Drives.h"
#include "fs/Files.h"
#include "hlengine/DomElement.h"
#include "settings/adapters/sandbox/SolidStateDisk.h"
#include "settings/adapters/sandbox/StorageCaptions.h"
#include "win32/KernelObject.h"

namespace sandbox {
namespace {

using htmlayout::dom::element;

constexpr DWORD kVolumeTextSize = 261;
// Marks the options a fill added, which the next fill removes.
constexpr char kFilledMark[] = "storage_fill";
constexpr std::u16string_view kRamDiskDevice = u"\\Device\\SnxRamdisk";

// Bit 0 stands for A, so the letter must be an upper-case A to Z. A mask of 0xC has bits 2 and 3
// set: C and D are in use.
bool HasLetter(DWORD mask, char16_t letter) { return (mask & (1U << (letter - u'A'))) != 0; }

// The options sit in the list's popup when it has one, so new ones must be appended there.
element OptionsContainer(const element& list) {
  const element popup = list.find_first(u"popup");
  return popup.is_valid() ? popup : list;
}

element ClearedContainer(const element& list) {
  // Only marked options go, so any the page itself defines stay. The search is complete before the
  // first option is destroyed.
  for (element former : list.find_all(u"option[storage_fill]")) {
    former.destroy();
  }
  return OptionsContainer(list);
}

void AppendOption(element container, const std::u16string& caption, char16_t letter) {
  element option = element::create("option", caption.c_str());
  container.append(option);
  const char16_t value[] = {letter, u'\0'};
  option.set_attribute("value", value);
  option.set_attribute(kFilledMark, u"");
}

void SelectLetter(element list, std::optional<char16_t> letter) {
  // Without a letter the value becomes empty text, so no letter from an earlier fill stays
  // selected.
  const std::u16string value = letter ? std::u16string(1, *letter) : std::u16string();
  list.set_value(json::value(std::u16string_view(value)));
  list.update(true);
}

bool IsSandboxRamDisk(char16_t letter) {
  const char16_t drive[] = {letter, u':', u'\0'};
  std::array<WCHAR, 1024> targets{};
  if (QueryDosDeviceW(drive, targets.data(), targets.size()) == 0) {
    return false;
  }
  // The buffer holds null-terminated names one after another. The view ends at the first null, so
  // it covers just the first name, the current mapping.
  const std::u16string_view first(targets.data());
  // A prefix test: a device name that goes on after the prefix counts too.
  return first.size() >= kRamDiskDevice.size() &&
         crt::EqualsIgnoreAsciiCase(first.substr(0, kRamDiskDevice.size()), kRamDiskDevice);
}

std::optional<ULONGLONG> TotalFreeBytes(const std::u16string& root) {
  ULARGE_INTEGER freeToCaller{}, total{}, totalFree{};
  if (GetDiskFreeSpaceExW(root.c_str(), &freeToCaller, &total, &totalFree) != TRUE) {
    return std::nullopt;
  }
  // The free space of the whole volume, not the part a quota leaves the caller.
  return totalFree.QuadPart;
}

// The disk the volume's first extent lies on; none when the volume cannot be asked.
std::optional<DWORD> FirstDiskOf(char16_t letter) {
  const char16_t path[] = {u'\\', u'\\', u'.', u'\\', letter, u':', u'\0'};
  HANDLE volume = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  if (volume == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  VOLUME_DISK_EXTENTS extents{};
  DWORD returned = 0;
  const BOOL asked = DeviceIoControl(volume, IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, nullptr, 0, &extents,
                                     sizeof(extents), &returned, nullptr);
  // Closed before the answer is examined, so neither return below leaks the handle.
  CloseHandle(volume);
  if (!asked || extents.NumberOfDiskExtents == 0) {
    return std::nullopt;
  }
  return extents.Extents[0].DiskNumber;
}

// The caption of a drive the list takes; none for the others.
std::optional<std::u16string> VolumeCaption(char16_t letter) {
  const std::u16string root{letter, u':', u'\\'};
  std::array<WCHAR, kVolumeTextSize> label{};
  std::array<WCHAR, kVolumeTextSize> fileSystem{};
  // The tests stop at the first that fails, so a drive that is not fixed is never asked for its
  // volume information.
  if (GetDriveTypeW(root.c_str()) != DRIVE_FIXED ||
      !GetVolumeInformationW(root.c_str(), label.data(), label.size(), nullptr, nullptr, nullptr, fileSystem.data(),
                             fileSystem.size()) ||
      IsSandboxRamDisk(letter)) {
    return std::nullopt;
  }
  const std::optional<DWORD> disk = FirstDiskOf(letter);
  // The disk is queried only when its number is known; otherwise the caption simply lacks the SSD
  // mark.
  return DriveCaption(letter, label.data(), TotalFreeBytes(root), disk && IsSolidStateDisk(*disk));
}

}  // namespace

void FillSandboxVolumeList(HELEMENT handle) {
  const element list(handle);
  if (!list.is_valid()) {
    return;
  }
  const element container = ClearedContainer(list);
  const DWORD mask = GetLogicalDrives();
  std::optional<char16_t> first;
  for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
    const std::optional<std::u16string> caption = HasLetter(mask, letter) ? VolumeCaption(letter) : std::nullopt;
    if (caption) {
      AppendOption(container, *caption, letter);
      // value_or keeps a letter already stored, so this stays at the first one listed.
      first = first.value_or(letter);
    }
  }
  SelectLetter(list, first);
}

void FillFreeDriveLetterList(HELEMENT handle) {
  const element list(handle);
  if (!list.is_valid()) {
    return;
  }
  const element container = ClearedContainer(list);
  // One snapshot serves the whole loop, so all letters are judged by the same state.
  const DWORD mask = GetLogicalDrives();
  std::optional<char16_t> first;
  for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
    if (!HasLetter(mask, letter)) {
      AppendOption(container, std::u16string{letter, u':'}, letter);
      first = first.value_or(letter);
    }
  }
  SelectLetter(list, first);
}

}  // namespace sandbox
