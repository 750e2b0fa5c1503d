/*
 * Loads, edits, walks and saves an ordered list of entries whose own values sit in its IkdwObject
 * base. A position is an entry's serial number, which bySerial_ turns into an iterator into
 * entries_, so Append and DeleteObject must change both together.
 */
#include "suite/aux/IkdwObjectList.h"

#include "ObjectListFile.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "fs/WholeFiles.h"
#include "suite/aux/ObjectListErrors.h"

namespace {

constexpr DWORD kMissingFile = 2;
constexpr DWORD kWrongKindOfList = 17;

}  // namespace

IkdwObjectList::IkdwObjectList(LPCWSTR elementName, LPCWSTR path) : IkdwObject(true), elementName_(elementName) {
  const std::optional<std::string> bytes = fs::ReadWholeFile(std::u16string(path != nullptr ? path : u""));
  if (!bytes) {
    throw XMLException(kMissingFile, u"The file cannot be read");
  }
  suite::aux::ObjectListContent content = suite::aux::ReadObjectListFile(*bytes);
  if (content.elementName != elementName_) {
    throw IDOM_DOMException(kWrongKindOfList);
  }
  // Only the base part is assigned, so elementName_ and the still empty entries_ are left alone.
  static_cast<IkdwObject&>(*this) = content.root;
  for (const IkdwObject& entry : content.entries) {
    Append(entry);
  }
}

IkdwObjectList::IkdwObjectList(LPCWSTR elementName, bool) : IkdwObject(true), elementName_(elementName) {}

IkdwObjectList::~IkdwObjectList() = default;

DWORD IkdwObjectList::Save(LPCWSTR path, DWORD) {
  std::vector<const IkdwObject*> entries;
  for (const Entry& entry : entries_) {
    entries.push_back(&entry.object);
  }
  const std::string file = suite::aux::WriteObjectListFile(elementName_, *this, entries);
  if (!fs::ReplaceWholeFile(std::u16string(path != nullptr ? path : u""), file)) {
    // The fallback keeps a failed write from being reported as ERROR_SUCCESS when no last error
    // was set.
    return GetLastError() != ERROR_SUCCESS ? GetLastError() : ERROR_WRITE_FAULT;
  }
  return ERROR_SUCCESS;
}

// Null starts at the front; otherwise the walk steps past the entry returned last. If that entry
// has been deleted, Find gives the end and the walk stops. The caller owns the returned copy, so
// changing it leaves the list as it was.
IkdwObject* IkdwObjectList::EnumObjects(kdwPosition& position) {
  auto next = position == nullptr ? entries_.begin() : Find(position);
  if (position != nullptr && next != entries_.end()) {
    ++next;
  }
  if (next == entries_.end()) {
    return nullptr;
  }
  position = reinterpret_cast<kdwPosition>(next->serial);
  return new IkdwObject(next->object);
}

void IkdwObjectList::DeleteObject(kdwPosition position) {
  auto found = Find(position);
  if (found == entries_.end()) {
    return;
  }
  // The map goes first because the serial is read from the entry that the next line destroys.
  bySerial_.erase(found->serial);
  entries_.erase(found);
}

IkdwObject* IkdwObjectList::InsertObject(const IkdwObject& entry) {
  Append(entry);
  return nullptr;
}

void IkdwObjectList::Append(const IkdwObject& entry) {
  const uintptr_t serial = nextSerial_++;
  entries_.push_back(Entry{serial, entry});
  bySerial_[serial] = std::prev(entries_.end());
}

IkdwObjectList::Entries::iterator IkdwObjectList::Find(kdwPosition position) {
  auto found = bySerial_.find(reinterpret_cast<uintptr_t>(position));
  return found == bySerial_.end() ? entries_.end() : found->second;
}
