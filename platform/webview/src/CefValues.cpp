#include "webview/CefValues.h"

#include <algorithm>
#include <cstring>

namespace webview {

CefValueType TypeOfSlot(const CefValueSlot* slot) {
  return slot ? static_cast<CefValueType>(slot->index()) : VTYPE_INVALID;
}

CefValueSlot CopySlot(const CefValueSlot& slot) {
  if (auto* binary = std::get_if<CefRefPtr<CefBinaryValue>>(&slot); binary && *binary) {
    return (*binary)->Copy();
  }
  if (auto* dictionary = std::get_if<CefRefPtr<CefDictionaryValue>>(&slot); dictionary && *dictionary) {
    return (*dictionary)->Copy();
  }
  if (auto* list = std::get_if<CefRefPtr<CefListValue>>(&slot); list && *list) {
    return (*list)->Copy();
  }
  return slot;
}

namespace {

template <class T>
T SlotAs(const CefValueSlot* slot) {
  if (slot) {
    if (const T* value = std::get_if<T>(slot)) {
      return *value;
    }
  }
  return T{};
}

double SlotAsDouble(const CefValueSlot* slot) {
  if (slot && std::holds_alternative<int>(*slot)) {
    return std::get<int>(*slot);
  }
  return SlotAs<double>(slot);
}

}  // namespace
}  // namespace webview

using webview::SlotAs;

CefRefPtr<CefBinaryValue> CefBinaryValue::Create(const void* data, size_t size) {
  CefRefPtr<CefBinaryValue> value(new CefBinaryValue);
  if (data && size > 0) {
    value->bytes_.assign(static_cast<const char*>(data), size);
  }
  return value;
}

size_t CefBinaryValue::GetData(void* buffer, size_t bufferSize, size_t dataOffset) const {
  if (!buffer || dataOffset >= bytes_.size()) {
    return 0;
  }
  const size_t count = std::min(bufferSize, bytes_.size() - dataOffset);
  std::memcpy(buffer, bytes_.data() + dataOffset, count);
  return count;
}

CefRefPtr<CefListValue> CefListValue::Create() { return new CefListValue; }

bool CefListValue::SetSize(size_t size) {
  slots_.resize(size, nullptr);
  return true;
}

bool CefListValue::Clear() {
  slots_.clear();
  return true;
}

bool CefListValue::Remove(size_t index) {
  if (index >= slots_.size()) {
    return false;
  }
  slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

CefValueType CefListValue::GetType(size_t index) const { return webview::TypeOfSlot(At(index)); }
bool CefListValue::GetBool(size_t index) const { return SlotAs<bool>(At(index)); }
int CefListValue::GetInt(size_t index) const { return SlotAs<int>(At(index)); }
double CefListValue::GetDouble(size_t index) const { return webview::SlotAsDouble(At(index)); }
CefString CefListValue::GetString(size_t index) const { return SlotAs<CefString>(At(index)); }
CefRefPtr<CefBinaryValue> CefListValue::GetBinary(size_t index) const {
  return SlotAs<CefRefPtr<CefBinaryValue>>(At(index));
}
CefRefPtr<CefDictionaryValue> CefListValue::GetDictionary(size_t index) const {
  return SlotAs<CefRefPtr<CefDictionaryValue>>(At(index));
}
CefRefPtr<CefListValue> CefListValue::GetList(size_t index) const { return SlotAs<CefRefPtr<CefListValue>>(At(index)); }

bool CefListValue::Set(size_t index, CefValueSlot value) {
  if (index >= slots_.size()) {
    slots_.resize(index + 1, nullptr);
  }
  slots_[index] = std::move(value);
  return true;
}

CefRefPtr<CefListValue> CefListValue::Copy() const {
  CefRefPtr<CefListValue> copy = Create();
  for (const CefValueSlot& slot : slots_) {
    copy->slots_.push_back(webview::CopySlot(slot));
  }
  return copy;
}

CefRefPtr<CefDictionaryValue> CefDictionaryValue::Create() { return new CefDictionaryValue; }

bool CefDictionaryValue::GetKeys(std::vector<CefString>& keys) const {
  for (const auto& entry : slots_) {
    keys.push_back(entry.first);
  }
  return true;
}

bool CefDictionaryValue::Clear() {
  slots_.clear();
  return true;
}

const CefValueSlot* CefDictionaryValue::At(const CefString& key) const {
  auto found = slots_.find(key);
  return found == slots_.end() ? nullptr : &found->second;
}

CefValueType CefDictionaryValue::GetType(const CefString& key) const { return webview::TypeOfSlot(At(key)); }
bool CefDictionaryValue::GetBool(const CefString& key) const { return SlotAs<bool>(At(key)); }
int CefDictionaryValue::GetInt(const CefString& key) const { return SlotAs<int>(At(key)); }
double CefDictionaryValue::GetDouble(const CefString& key) const { return webview::SlotAsDouble(At(key)); }
CefString CefDictionaryValue::GetString(const CefString& key) const { return SlotAs<CefString>(At(key)); }
CefRefPtr<CefBinaryValue> CefDictionaryValue::GetBinary(const CefString& key) const {
  return SlotAs<CefRefPtr<CefBinaryValue>>(At(key));
}
CefRefPtr<CefDictionaryValue> CefDictionaryValue::GetDictionary(const CefString& key) const {
  return SlotAs<CefRefPtr<CefDictionaryValue>>(At(key));
}
CefRefPtr<CefListValue> CefDictionaryValue::GetList(const CefString& key) const {
  return SlotAs<CefRefPtr<CefListValue>>(At(key));
}

bool CefDictionaryValue::Set(const CefString& key, CefValueSlot value) {
  slots_[key] = std::move(value);
  return true;
}

CefRefPtr<CefDictionaryValue> CefDictionaryValue::Copy() const {
  CefRefPtr<CefDictionaryValue> copy = Create();
  for (const auto& [key, slot] : slots_) {
    copy->slots_.emplace(key, webview::CopySlot(slot));
  }
  return copy;
}
