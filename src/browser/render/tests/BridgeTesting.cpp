/*
 * Writes a value list as one line of text, so that a test compares types, order and nesting in a
 * single string, and builds the script arrays and texts that tests pass in.
 */
#include "BridgeTesting.h"

#include <sstream>

namespace bridge_testing {

std::string Describe(const CefRefPtr<CefListValue>& list) {
  std::ostringstream text;
  text << "[";
  for (size_t index = 0; index < list->GetSize(); ++index) {
    text << (index == 0 ? "" : ", ");
    switch (list->GetType(index)) {
      case VTYPE_BOOL:
        text << (list->GetBool(index) ? "true" : "false");
        break;
      case VTYPE_INT:
        // The type's name goes in front, since a double of 3 would print as 3 just like an int.
        text << "int " << list->GetInt(index);
        break;
      case VTYPE_DOUBLE:
        text << "double " << list->GetDouble(index);
        break;
      case VTYPE_STRING:
        text << '"' << list->GetString(index).ToString() << '"';
        break;
      case VTYPE_LIST:
        text << Describe(list->GetList(index));
        break;
      default:
        // Null, binary and dictionary items read alike here; a test that must tell them apart asks
        // GetType.
        text << "null";
        break;
    }
  }
  text << "]";
  return text.str();
}

CefRefPtr<CefV8Value> Array(const CefV8ValueList& elements) {
  CefRefPtr<CefV8Value> array = CefV8Value::CreateArray(static_cast<int>(elements.size()));
  for (size_t index = 0; index < elements.size(); ++index) {
    array->SetValue(static_cast<int>(index), elements[index]);
  }
  return array;
}

CefRefPtr<CefV8Value> Text(const char* text) { return CefV8Value::CreateString(CefString(text)); }

}  // namespace bridge_testing
