/*
 * Reference-counted value containers: a byte block, a list addressed by index and a dictionary
 * addressed by key. Lists and dictionaries keep their entries as CefValueSlot variants, whose
 * pointer alternatives let containers nest. The typed setters pass their argument to a private
 * Set, and At finds an entry or gives null when there is none.
 */
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "webview/CefBase.h"
#include "webview/CefString.h"

// The numbers match the positions of the alternatives in CefValueSlot: std::monostate is 0 like
// VTYPE_INVALID, and CefString is 5 like VTYPE_STRING. Inserting or moving an entry in one of them
// without the other breaks that match.
enum cef_value_type_t {
  VTYPE_INVALID = 0,
  VTYPE_NULL,
  VTYPE_BOOL,
  VTYPE_INT,
  VTYPE_DOUBLE,
  VTYPE_STRING,
  VTYPE_BINARY,
  VTYPE_DICTIONARY,
  VTYPE_LIST,
};
using CefValueType = cef_value_type_t;

// Declared ahead because the slot type names the containers while two of the containers hold slots
// themselves; the variant needs only pointers to them.
class CefBinaryValue;
class CefDictionaryValue;
class CefListValue;

// One typed entry of a list or dictionary; the alternatives are in value-type order from VTYPE_NULL.
using CefValueSlot = std::variant<std::monostate, std::nullptr_t, bool, int, double, CefString,
                                  CefRefPtr<CefBinaryValue>, CefRefPtr<CefDictionaryValue>, CefRefPtr<CefListValue>>;

class CefBinaryValue final : public CefBase {
 public:
  static CefRefPtr<CefBinaryValue> Create(const void* data, size_t size);
  size_t GetSize() const { return bytes_.size(); }
  // Copies up to bufferSize bytes from dataOffset; answers how many were copied.
  size_t GetData(void* buffer, size_t bufferSize, size_t dataOffset) const;
  // Builds a separate object from the same bytes through Create, so the two share no storage.
  CefRefPtr<CefBinaryValue> Copy() const { return Create(bytes_.data(), bytes_.size()); }

 private:
  // A string used as a byte buffer: its length is stored apart from the contents, so zero bytes
  // inside the data are kept.
  std::string bytes_;
  IMPLEMENT_REFCOUNTING(CefBinaryValue);
};

class CefListValue final : public CefBase {
 public:
  static CefRefPtr<CefListValue> Create();

  size_t GetSize() const { return slots_.size(); }
  // Grows with null entries or drops the tail.
  bool SetSize(size_t size);
  bool Clear();
  bool Remove(size_t index);
  CefValueType GetType(size_t index) const;
  bool GetBool(size_t index) const;
  int GetInt(size_t index) const;
  // Integers read as doubles too, as the library converts them.
  double GetDouble(size_t index) const;
  CefString GetString(size_t index) const;
  CefRefPtr<CefBinaryValue> GetBinary(size_t index) const;
  CefRefPtr<CefDictionaryValue> GetDictionary(size_t index) const;
  CefRefPtr<CefListValue> GetList(size_t index) const;
  // A null entry is a real entry of type VTYPE_NULL and still counts in GetSize. In these setters
  // the static type of the argument picks the variant alternative, so SetInt with 1 stores an int,
  // not a bool or a double.
  bool SetNull(size_t index) { return Set(index, nullptr); }
  bool SetBool(size_t index, bool value) { return Set(index, value); }
  bool SetInt(size_t index, int value) { return Set(index, value); }
  bool SetDouble(size_t index, double value) { return Set(index, value); }
  bool SetString(size_t index, const CefString& value) { return Set(index, value); }
  // The reference is moved along, so this call does not duplicate the object behind it.
  bool SetBinary(size_t index, CefRefPtr<CefBinaryValue> value) { return Set(index, std::move(value)); }
  bool SetDictionary(size_t index, CefRefPtr<CefDictionaryValue> value) { return Set(index, std::move(value)); }
  bool SetList(size_t index, CefRefPtr<CefListValue> value) { return Set(index, std::move(value)); }

  // A deep copy.
  CefRefPtr<CefListValue> Copy() const;

 private:
  // Setting past the end grows the list, as the library does.
  bool Set(size_t index, CefValueSlot value);
  // With three slots, index 3 already gives null. The pointer refers into the vector, so it must
  // not be kept across a call that resizes the list.
  const CefValueSlot* At(size_t index) const { return index < slots_.size() ? &slots_[index] : nullptr; }

  std::vector<CefValueSlot> slots_;
  IMPLEMENT_REFCOUNTING(CefListValue);
};

class CefDictionaryValue final : public CefBase {
 public:
  static CefRefPtr<CefDictionaryValue> Create();

  size_t GetSize() const { return slots_.size(); }
  // True for a key holding a null entry as well, which tells that entry from a missing one.
  bool HasKey(const CefString& key) const { return slots_.count(key) != 0; }
  bool GetKeys(std::vector<CefString>& keys) const;
  // False means the key was not there; the dictionary is then unchanged.
  bool Remove(const CefString& key) { return slots_.erase(key) != 0; }
  bool Clear();
  CefValueType GetType(const CefString& key) const;
  bool GetBool(const CefString& key) const;
  int GetInt(const CefString& key) const;
  double GetDouble(const CefString& key) const;
  CefString GetString(const CefString& key) const;
  CefRefPtr<CefBinaryValue> GetBinary(const CefString& key) const;
  CefRefPtr<CefDictionaryValue> GetDictionary(const CefString& key) const;
  CefRefPtr<CefListValue> GetList(const CefString& key) const;
  bool SetNull(const CefString& key) { return Set(key, nullptr); }
  bool SetBool(const CefString& key, bool value) { return Set(key, value); }
  bool SetInt(const CefString& key, int value) { return Set(key, value); }
  bool SetDouble(const CefString& key, double value) { return Set(key, value); }
  bool SetString(const CefString& key, const CefString& value) { return Set(key, value); }
  bool SetBinary(const CefString& key, CefRefPtr<CefBinaryValue> value) { return Set(key, std::move(value)); }
  bool SetDictionary(const CefString& key, CefRefPtr<CefDictionaryValue> value) { return Set(key, std::move(value)); }
  bool SetList(const CefString& key, CefRefPtr<CefListValue> value) { return Set(key, std::move(value)); }

  CefRefPtr<CefDictionaryValue> Copy() const;

 private:
  bool Set(const CefString& key, CefValueSlot value);
  // The map counterpart of the list's lookup. A pointer to an entry stays valid while other keys
  // are added, but not once its own key is removed.
  const CefValueSlot* At(const CefString& key) const;

  // Ordered by key, with one entry per key; the order of insertion is not kept.
  std::map<CefString, CefValueSlot> slots_;
  IMPLEMENT_REFCOUNTING(CefDictionaryValue);
};

namespace webview {

// The value type of a slot, and a slot deep-copied (lists, dictionaries and binaries are copied).
CefValueType TypeOfSlot(const CefValueSlot* slot);
CefValueSlot CopySlot(const CefValueSlot& slot);

}  // namespace webview
