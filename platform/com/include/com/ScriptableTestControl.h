#pragma once

// An ActiveX control for tests, registered under any class id for its lifetime: its objects have a
// window (IZmControlWindow) and IDispatch. Every Invoke is recorded in order as text, e.g.
//   0x97 method ("path", "C:\flash\")     0x66 put ("movie.swf")     0x84 method ()
// (dispatch id, kind, the arguments in call order: texts quoted, other values converted to text). A member
// answers the result set for it (nothing otherwise), or fails with DISP_E_EXCEPTION and the description
// set. The messages its windows get are recorded too. With a server file, the registration also names
// that file under HKEY_CLASSES_ROOT, as an installed control has it.

#include <memory>
#include <string>
#include <vector>

#include "com/ClassRegistry.h"
#include "com/ComPtr.h"
#include "com/Dispatch.h"

namespace com {

class ScriptableTestControl {
 public:
  explicit ScriptableTestControl(REFCLSID clsid, std::u16string serverFile = {});
  ~ScriptableTestControl();
  ScriptableTestControl(const ScriptableTestControl&) = delete;
  ScriptableTestControl& operator=(const ScriptableTestControl&) = delete;

  void SetResult(DISPID member, const Variant& result);
  void FailMember(DISPID member, std::u16string description);

  std::vector<std::string> Invocations() const;
  std::vector<UINT> WindowMessages() const;
  // The window of the control made last; null before.
  HWND Window() const;
  bool ServerWritten() const { return registration_->ServerWritten(); }

  struct Journal;

 private:
  std::shared_ptr<Journal> journal_;
  ComPtr<IClassFactory> factory_;
  std::unique_ptr<ClassRegistration> registration_;
};

}  // namespace com
