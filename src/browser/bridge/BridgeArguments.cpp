/*
 * Each reader first checks the index against ArgumentCount, so a null or short list gives the
 * default and its items are not touched.
 */
#include "browser/bridge/BridgeArguments.h"

size_t ArgumentCount(const CefRefPtr<CefListValue>& arguments) { return arguments ? arguments->GetSize() : 0; }

std::u16string TextArgument(const CefRefPtr<CefListValue>& arguments, size_t index) {
  return index < ArgumentCount(arguments) ? arguments->GetString(index).ToString16() : std::u16string();
}

int IntArgument(const CefRefPtr<CefListValue>& arguments, size_t index) {
  return index < ArgumentCount(arguments) ? arguments->GetInt(index) : 0;
}

bool BoolArgument(const CefRefPtr<CefListValue>& arguments, size_t index) {
  return index < ArgumentCount(arguments) && arguments->GetBool(index);
}

CefRefPtr<CefListValue> ListArgument(const CefRefPtr<CefListValue>& arguments, size_t index) {
  // The count of a null list is 0, so the left test also keeps GetType from running on null.
  if (index >= ArgumentCount(arguments) || arguments->GetType(index) != VTYPE_LIST) {
    return nullptr;
  }
  return arguments->GetList(index);
}
