/*
 * Turns a path of shell items into the bytes of an item identifier list and back. Encoding builds
 * each item in its own byte vector and fills in its count last; AllocateList then joins the items
 * and closes them with a zero count. Decoding steps from count to count and gives up on the whole
 * list at the first item it cannot read. Decoded items are built through the ShellItem factory
 * functions, so a drive or shell folder comes back as a folder whatever its flags byte says.
 */
#include "ShellItem.h"

#include <cstring>

#include "com/ComInit.h"
#include "crt/CodePages.h"

namespace shell {

namespace {

constexpr size_t kCountBytes = sizeof(USHORT);
constexpr size_t kHeaderBytes = kCountBytes + 2;
constexpr BYTE kFolderFlag = 1;

std::string AnsiName(const std::u16string& name) {
  const int length = static_cast<int>(name.size());
  const int needed = WideCharToMultiByte(CP_ACP, 0, name.data(), length, nullptr, 0, nullptr, nullptr);
  std::string ansi(static_cast<size_t>(needed), '\0');
  WideCharToMultiByte(CP_ACP, 0, name.data(), length, ansi.data(), needed, nullptr, nullptr);
  return ansi;
}

void AppendBytes(std::vector<BYTE>& bytes, const void* data, size_t size) {
  const auto* first = static_cast<const BYTE*>(data);
  bytes.insert(bytes.end(), first, first + size);
}

void AppendPayload(std::vector<BYTE>& bytes, const ShellItem& item) {
  switch (item.kind) {
    case ItemKind::ShellFolder:
      AppendBytes(bytes, &item.clsid, sizeof(GUID));
      break;
    case ItemKind::Drive:
      AppendBytes(bytes, &item.letter, sizeof(char16_t));
      break;
    case ItemKind::Entry: {
      AppendBytes(bytes, item.name.c_str(), (item.name.size() + 1) * sizeof(char16_t));
      const std::string ansi = AnsiName(item.name);
      AppendBytes(bytes, ansi.c_str(), ansi.size() + 1);
      // An even length keeps the next item's count aligned for readers that take it as a USHORT.
      if (bytes.size() % 2 != 0) {
        bytes.push_back(0);
      }
      break;
    }
  }
}

// The wide name at the start of `payload`, when a terminator comes before its end.
std::optional<std::u16string> WideNameAt(const BYTE* payload, size_t size) {
  std::u16string name;
  // Stops before a lone last byte: with a size of 5, only the units at 0 and 2 are read. Copying
  // each unit avoids relying on the payload being aligned for char16_t.
  for (size_t at = 0; at + 1 < size; at += sizeof(char16_t)) {
    char16_t unit;
    std::memcpy(&unit, payload + at, sizeof unit);
    if (unit == u'\0') {
      return name;
    }
    name.push_back(unit);
  }
  return std::nullopt;
}

template <typename T>
std::optional<T> FixedPayload(const BYTE* payload, size_t size) {
  // The size must match exactly, so a GUID payload of 17 bytes is refused just like one of 15.
  if (size != sizeof(T)) {
    return std::nullopt;
  }
  T value;
  std::memcpy(&value, payload, sizeof value);
  return value;
}

std::optional<ShellItem> DecodeItem(const BYTE* item, size_t size) {
  if (size < kHeaderBytes) {
    return std::nullopt;
  }
  const BYTE kind = item[kCountBytes];
  const bool folder = (item[kCountBytes + 1] & kFolderFlag) != 0;
  const BYTE* payload = item + kHeaderBytes;
  const size_t payloadSize = size - kHeaderBytes;
  // The enum's underlying type is BYTE, so casting an unknown value is well defined; it matches no
  // case and reaches the final nullopt.
  switch (static_cast<ItemKind>(kind)) {
    case ItemKind::ShellFolder:
      if (const auto clsid = FixedPayload<GUID>(payload, payloadSize)) {
        return ShellItem::OfShellFolder(*clsid);
      }
      return std::nullopt;
    case ItemKind::Drive:
      if (const auto letter = FixedPayload<char16_t>(payload, payloadSize)) {
        return ShellItem::OfDrive(*letter);
      }
      return std::nullopt;
    case ItemKind::Entry: {
      // Only the wide name is read back; the ANSI copy and the padding behind it are ignored.
      auto name = WideNameAt(payload, payloadSize);
      if (!name || name->empty()) {
        return std::nullopt;
      }
      return ShellItem::OfEntry(std::move(*name), folder);
    }
  }
  return std::nullopt;
}

}  // namespace

ShellItem ShellItem::OfShellFolder(REFCLSID clsid) {
  ShellItem item;
  item.kind = ItemKind::ShellFolder;
  item.clsid = clsid;
  item.folder = true;
  return item;
}

ShellItem ShellItem::OfDrive(char16_t letter) {
  ShellItem item;
  item.kind = ItemKind::Drive;
  item.letter = letter;
  item.folder = true;
  return item;
}

ShellItem ShellItem::OfEntry(std::u16string name, bool folder) {
  ShellItem item;
  item.kind = ItemKind::Entry;
  item.name = std::move(name);
  item.folder = folder;
  return item;
}

// For "ab" this is 4 + 3 * 2 = 10: the header, then two letters and a terminator in UTF-16. It
// must change together with the order in which AppendPayload writes an entry.
size_t AnsiNameOffset(const ShellItem& item) { return kHeaderBytes + (item.name.size() + 1) * sizeof(char16_t); }

std::vector<BYTE> EncodeItem(const ShellItem& item) {
  std::vector<BYTE> bytes(kCountBytes, 0);
  bytes.push_back(static_cast<BYTE>(item.kind));
  bytes.push_back(item.folder ? kFolderFlag : 0);
  AppendPayload(bytes, item);
  // The count covers its own two bytes and the padding, so it can only be known now. With one ANSI
  // byte per letter, "ab" takes 4 + 6 + 3 = 13 bytes, padded to 14.
  const auto count = static_cast<USHORT>(bytes.size());
  std::memcpy(bytes.data(), &count, sizeof count);
  return bytes;
}

ITEMIDLIST* AllocateList(const ItemPath& items) {
  std::vector<BYTE> bytes;
  for (const ShellItem& item : items) {
    const std::vector<BYTE> encoded = EncodeItem(item);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  // The zero count ends the list; for an empty path these two bytes are the whole list.
  bytes.resize(bytes.size() + kCountBytes, 0);
  void* list = CoTaskMemAlloc(bytes.size());
  if (list != nullptr) {
    std::memcpy(list, bytes.data(), bytes.size());
  }
  return static_cast<ITEMIDLIST*>(list);
}

std::optional<ItemPath> DecodeList(const ITEMIDLIST* list) {
  if (list == nullptr) {
    return std::nullopt;
  }
  ItemPath items;
  const auto* at = reinterpret_cast<const BYTE*>(list);
  // The list carries no total length, so the walk ends only at a zero count or an unreadable item.
  // DecodeItem refuses counts below the 4 header bytes, so each further pass moves forward.
  for (;;) {
    USHORT count;
    std::memcpy(&count, at, sizeof count);
    if (count == 0) {
      return items;
    }
    auto item = DecodeItem(at, count);
    if (!item) {
      return std::nullopt;
    }
    items.push_back(std::move(*item));
    at += count;
  }
}

}  // namespace shell
