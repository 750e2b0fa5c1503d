/*
 * Two pairs of functions walk arrays and lists slot by slot, one pair for each direction. Within a
 * pair the function for a single element and the one for the whole container call each other, so
 * nested arrays are copied to whatever depth they have. The element's type picks the branch, and
 * its index stays the same on both sides.
 */
#include "browser/render/V8ListConversions.h"

void CopyV8ValueToList(const CefRefPtr<CefListValue>& list, size_t index, const CefRefPtr<CefV8Value>& value) {
  if (value->IsArray()) {
    CefRefPtr<CefListValue> nested = CefListValue::Create();
    CopyV8ArrayToList(value, nested);
    list->SetList(index, nested);
  } else if (value->IsString()) {
    list->SetString(index, value->GetStringValue());
  } else if (value->IsBool()) {
    list->SetBool(index, value->GetBoolValue());
  } else if (value->IsInt()) {
    // V8 counts a whole number within 32 bits as both int and double, so int is asked first:
    // -2147483648.0 becomes an int item, 2147483648.0 a double.
    list->SetInt(index, value->GetIntValue());
  } else if (value->IsDouble()) {
    list->SetDouble(index, value->GetDoubleValue());
  }
}

void CopyV8ArrayToList(const CefRefPtr<CefV8Value>& array, const CefRefPtr<CefListValue>& list) {
  const int length = array->GetArrayLength();
  if (length <= 0) {
    return;
  }
  // Sizing first gives a skipped element its slot: [1, undefined] still makes two items.
  list->SetSize(static_cast<size_t>(length));
  for (int index = 0; index < length; ++index) {
    CopyV8ValueToList(list, static_cast<size_t>(index), array->GetValue(index));
  }
}

void CopyListItemToV8Array(const CefRefPtr<CefV8Value>& array, int index, const CefRefPtr<CefListValue>& list) {
  const auto item = static_cast<size_t>(index);
  CefRefPtr<CefV8Value> value;
  switch (list->GetType(item)) {
    case VTYPE_BOOL:
      value = CefV8Value::CreateBool(list->GetBool(item));
      break;
    case VTYPE_INT:
      value = CefV8Value::CreateInt(list->GetInt(item));
      break;
    case VTYPE_DOUBLE:
      value = CefV8Value::CreateDouble(list->GetDouble(item));
      break;
    case VTYPE_STRING:
      value = CefV8Value::CreateString(list->GetString(item));
      break;
    case VTYPE_LIST: {
      CefRefPtr<CefListValue> nested = list->GetList(item);
      value = CefV8Value::CreateArray(static_cast<int>(nested->GetSize()));
      CopyListToV8Array(nested, value);
      break;
    }
    default:
      value = CefV8Value::CreateNull();
      break;
  }
  array->SetValue(index, value);
}

void CopyListToV8Array(const CefRefPtr<CefListValue>& list, const CefRefPtr<CefV8Value>& array) {
  for (size_t index = 0; index < list->GetSize(); ++index) {
    CopyListItemToV8Array(array, static_cast<int>(index), list);
  }
}
