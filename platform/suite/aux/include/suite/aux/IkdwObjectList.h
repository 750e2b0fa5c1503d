#pragma once

// kdwAux's object list: root values of its own (it is an object itself) and a sequence of entry objects, kept
// in one file. The file is UTF-8 XML: <ObjectList element="<name>">, the root values, then one <name> element
// per entry, each value as <Value name="...">...</Value> in its order. A save replaces the file whole, so a
// failed save leaves the previous file as it was.

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

#include "crt/WinTypes.h"
#include "suite/aux/IkdwObject.h"

class IkdwObjectList : public IkdwObject {
 public:
  // Loads the file; throws XMLException for a file that is missing or not of the format, IDOM_DOMException
  // for one that holds another kind of list.
  IkdwObjectList(LPCWSTR elementName, LPCWSTR path);
  // `empty` true: a list with no values and no entries.
  IkdwObjectList(LPCWSTR elementName, bool empty);
  ~IkdwObjectList() override;

  // ERROR_SUCCESS or the error of writing; the flags are not used.
  virtual DWORD Save(LPCWSTR path, DWORD flags);
  // A new copy of the entry after `position` (the first for null) that the caller deletes, with `position`
  // naming that entry; null after the last.
  virtual IkdwObject* EnumObjects(kdwPosition& position);
  // Removes the entry an enumeration named; the positions of the other entries stay valid.
  virtual void DeleteObject(kdwPosition position);
  // Adds a copy of the entry at the end; there is never an object to hand back, so the answer is null.
  virtual IkdwObject* InsertObject(const IkdwObject& entry);

  const std::u16string& ElementName() const { return elementName_; }

 private:
  struct Entry {
    uintptr_t serial;
    IkdwObject object;
  };
  using Entries = std::list<Entry>;

  void Append(const IkdwObject& entry);
  Entries::iterator Find(kdwPosition position);

  std::u16string elementName_;
  Entries entries_;
  std::unordered_map<uintptr_t, Entries::iterator> bySerial_;
  uintptr_t nextSerial_ = 1;
};
