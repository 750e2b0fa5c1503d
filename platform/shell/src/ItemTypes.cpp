/*
 * Chooses an item's icon and type name from the last part of its path. An empty path is the
 * desktop, a shell folder takes its icon from the desktop table, a drive goes by its drive type,
 * and an entry goes by its folder flag and then its extension. Both functions read the same
 * tables, so one new row serves icon and name alike.
 */
#include "ItemTypes.h"

#include <array>
#include <string_view>

#include "DesktopFolders.h"
#include "crt/CaseFold.h"
#include "fs/Drives.h"

namespace shell {

namespace {

struct FileType {
  std::u16string_view extension;
  IconKind icon;
  std::u16string_view name;
};

constexpr std::array<FileType, 3> kFileTypes = {{
    {u".txt", IconKind::TextDocument, u"Text Document"},
    {u".zip", IconKind::CompressedFolder, u"Compressed (zipped) Folder"},
    {u".exe", IconKind::Program, u"Application"},
}};

struct DriveType {
  UINT type;
  IconKind icon;
  std::u16string_view name;
};

constexpr std::array<DriveType, 3> kDriveTypes = {{
    {DRIVE_REMOVABLE, IconKind::RemovableDrive, u"Removable Disk"},
    {DRIVE_CDROM, IconKind::CdDrive, u"CD Drive"},
    {DRIVE_REMOTE, IconKind::NetworkDrive, u"Network Drive"},
}};
// Also the answer for drive types without a row above, such as a RAM disk or a root that does not
// exist.
constexpr DriveType kFixedDrive = {DRIVE_FIXED, IconKind::FixedDrive, u"Local Disk"};

// The extension runs from the last dot and keeps it: "a.tar.gz" gives ".gz". A name without a dot
// gives empty text, which matches no row.
std::u16string_view ExtensionOf(std::u16string_view name) {
  const size_t dot = name.rfind(u'.');
  return dot == std::u16string_view::npos ? std::u16string_view() : name.substr(dot);
}

const FileType* FindFileType(const ShellItem& entry) {
  const std::u16string_view extension = ExtensionOf(entry.name);
  for (const FileType& type : kFileTypes) {
    if (crt::EqualsIgnoreAsciiCase(type.extension, extension)) {
      return &type;
    }
  }
  return nullptr;
}

const DriveType& DriveTypeOf(char16_t letter) {
  // GetDriveTypeW wants a root with its trailing backslash, as in "D:\".
  const char16_t root[] = {letter, u':', u'\\', u'\0'};
  const UINT type = GetDriveTypeW(root);
  for (const DriveType& drive : kDriveTypes) {
    if (drive.type == type) {
      return drive;
    }
  }
  return kFixedDrive;
}

}  // namespace

bool IsCompressedFolder(const ShellItem& item) {
  return item.kind == ItemKind::Entry && !item.folder &&
         crt::EqualsIgnoreAsciiCase(ExtensionOf(item.name), std::u16string_view(u".zip"));
}

IconKind IconOf(const ItemPath& item, bool open) {
  if (item.empty()) {
    return IconKind::Desktop;
  }
  const ShellItem& last = item.back();
  switch (last.kind) {
    case ItemKind::ShellFolder:
      // The clsid must be one from the desktop table; a new kind of shell folder needs its row
      // there first.
      return FindDesktopFolder(last.clsid)->icon;
    case ItemKind::Drive:
      return DriveTypeOf(last.letter).icon;
    case ItemKind::Entry:
      break;
  }
  if (last.folder) {
    return open ? IconKind::OpenFolder : IconKind::Folder;
  }
  const FileType* type = FindFileType(last);
  return type ? type->icon : IconKind::Document;
}

std::u16string TypeNameOf(const ItemPath& item) {
  if (item.empty() || item.back().kind == ItemKind::ShellFolder) {
    return u"System Folder";
  }
  const ShellItem& last = item.back();
  if (last.kind == ItemKind::Drive) {
    return std::u16string(DriveTypeOf(last.letter).name);
  }
  if (last.folder) {
    return u"File folder";
  }
  if (const FileType* type = FindFileType(last)) {
    return std::u16string(type->name);
  }
  const std::u16string_view extension = ExtensionOf(last.name);
  // An extension without a row names itself: "a.pdf" becomes "PDF File".
  return extension.empty() ? u"File" : crt::AsciiToUpper(extension.substr(1)) + u" File";
}

}  // namespace shell
