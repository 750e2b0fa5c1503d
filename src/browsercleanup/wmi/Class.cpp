/*
 * Wraps a WMI object with shared ownership, turning failed calls into COM exceptions while an
 * absent property, or one that holds no object, reads as empty.
 */
#include "browsercleanup/wmi/Class.h"

#include "browsercleanup/wmi/ComCheck.h"

namespace Win32::WMI {

Class::Class(IWbemClassObject* object) {
  if (object != nullptr) {
    // The caller keeps its own reference, so one is added for Adopt to take over.
    object->AddRef();
    object_ = com::ComPtr<IWbemClassObject>::Adopt(object);
  }
}

com::Variant Class::Get(LPCWSTR name) const {
  if (!object_) {
    _com_issue_error(E_POINTER);
  }
  com::Variant value;
  const HRESULT result = object_->Get(name, 0, value.Put(), nullptr, nullptr);
  // Handled before the general check, which would throw for a missing property.
  if (result == WBEM_E_NOT_FOUND) {
    return com::Variant();
  }
  ThrowIfFailed(result);
  return value;
}

Class Class::GetObject(LPCWSTR name) const {
  const com::Variant value = Get(name);
  if ((value->vt != VT_UNKNOWN && value->vt != VT_DISPATCH) || value->punkVal == nullptr) {
    return Class();
  }
  com::ComPtr<IWbemClassObject> object;
  const HRESULT found = value->punkVal->QueryInterface(IID_IWbemClassObject, object.PutVoid());
  ThrowIfFailed(found, object.Get());
  // The constructor adds its own reference, so the local pointer can release the queried one.
  return Class(object.Get());
}

}  // namespace Win32::WMI
