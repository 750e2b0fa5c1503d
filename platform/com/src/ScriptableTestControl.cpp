/*
 * Offers a COM control for tests that answers calls from a script and journals what was done to
 * it. The constructor registers a class factory, and the objects it makes share one journal with
 * the ScriptableTestControl. A test sets results and failures by member id, lets a host call
 * Invoke or CreateControlWindow, then reads back the invocations and window messages. The
 * journal's lock must not be held while a window is created or destroyed, since the window
 * procedure takes it too.
 */
#include "com/ScriptableTestControl.h"

#include <map>
#include <mutex>

#include "com/ClassFactory.h"
#include "com/ComObject.h"
#include "com/ControlWindow.h"
#include "crt/Format.h"
#include "crt/Utf.h"
#include "win32/Window.h"

namespace com {

struct ScriptableTestControl::Journal {
  mutable std::mutex lock;
  std::vector<std::string> invocations;
  std::vector<UINT> messages;
  std::map<DISPID, Variant> results;
  std::map<DISPID, std::u16string> failures;
  HWND window = nullptr;
};

namespace {

using Journal = ScriptableTestControl::Journal;

constexpr const char16_t* kWindowClass = u"ZmScriptableTestControl";

// The journal comes with the creation, so the window's first messages are recorded too.
LRESULT ControlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  // The pointer is null until WM_NCCREATE stores it. The lock ends with this block, so messages
  // that DefWindowProcW sends back to the window can be recorded without deadlock.
  if (auto* journal = reinterpret_cast<Journal*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
    std::lock_guard guard(journal->lock);
    journal->messages.push_back(message);
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Flags may be combined, so the order of the tests decides: DISPATCH_METHOD | DISPATCH_PROPERTYGET
// reads as "method". With none of the tested flags set the answer is "get".
std::string KindOf(WORD flags) {
  if (flags & DISPATCH_PROPERTYPUTREF) {
    return "putref";
  }
  if (flags & DISPATCH_PROPERTYPUT) {
    return "put";
  }
  if (flags & DISPATCH_METHOD) {
    return "method";
  }
  return "get";
}

// Strings are quoted, so the text "5" and the number 5 stay distinct. VT_EMPTY is kept from the
// conversion and shows as vt0; a value that cannot be converted shows its type number likewise.
std::string ArgumentText(const VARIANT& argument) {
  if (argument.vt == VT_BSTR) {
    return "\"" + crt::Utf16ToUtf8(BstrView(argument.bstrVal)) + "\"";
  }
  Variant text;
  if (argument.vt == VT_EMPTY || FAILED(VariantChangeType(text.Get(), &argument, VARIANT_ALPHABOOL, VT_BSTR))) {
    return crt::FormatA("vt%u", static_cast<UINT>(argument.vt));
  }
  return crt::Utf16ToUtf8(BstrView(text->bstrVal));
}

// DISPPARAMS holds the arguments last first, so they are read from the end: with "a" in rgvarg[1]
// and 7 in rgvarg[0], a method call on member 5 gives 0x5 method ("a", 7).
std::string InvocationText(DISPID member, WORD flags, const DISPPARAMS* parameters) {
  std::string text = crt::FormatA("0x%X %s (", static_cast<UINT>(member), KindOf(flags).c_str());
  const UINT count = parameters ? parameters->cArgs : 0;
  for (UINT i = 0; i < count; ++i) {
    if (i > 0) {
      text += ", ";
    }
    text += ArgumentText(parameters->rgvarg[count - 1 - i]);
  }
  return text + ")";
}

class TestControlObject final : public ComObject<IDispatch, IZmControlWindow> {
 public:
  explicit TestControlObject(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}
  ~TestControlObject() override {
    // The host may have destroyed the window already. This body runs while journal_ still lives,
    // which the window's raw journal pointer depends on.
    if (IsWindow(window_)) {
      DestroyWindow(window_);
    }
  }

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) {
      return E_POINTER;
    }
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      return Give<IDispatch>(this, object);
    }
    if (iid == IID_IZmControlWindow) {
      return Give<IZmControlWindow>(this, object);
    }
    return NoInterface(object);
  }

  HRESULT GetTypeInfoCount(UINT* count) override {
    if (!count) {
      return E_POINTER;
    }
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }

  HRESULT Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                 UINT*) override {
    std::lock_guard guard(journal_->lock);
    // Recorded before the outcome is chosen, so failing calls are listed too. A member with
    // neither a failure nor a result succeeds with VT_EMPTY.
    journal_->invocations.push_back(InvocationText(member, flags, parameters));
    if (const auto failure = journal_->failures.find(member); failure != journal_->failures.end()) {
      if (exception) {
        *exception = EXCEPINFO{};
        exception->bstrSource = AllocBstr(u"ScriptableTestControl");
        exception->bstrDescription = AllocBstr(failure->second);
        exception->scode = E_FAIL;
      }
      return DISP_E_EXCEPTION;
    }
    if (!result) {
      return S_OK;
    }
    const auto answer = journal_->results.find(member);
    if (answer == journal_->results.end()) {
      VariantInit(result);
      return S_OK;
    }
    return VariantCopy(result, answer->second.Get());
  }

  HRESULT CreateControlWindow(HWND parent, const RECT* rect, UINT id, DWORD style, HWND* window) override {
    if (!rect || !window) {
      return E_POINTER;
    }
    *window = nullptr;
    // One window per object: window_ is not reset, so a second call is refused even after the
    // window is gone.
    if (window_) {
      return E_UNEXPECTED;
    }
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &ControlProcedure;
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass);
    // The size comes from the edges: {10, 20, 110, 70} makes a window of 100 by 50. For a child
    // window the menu parameter carries the control id.
    window_ = CreateWindowExW(0, kWindowClass, u"", style | WS_CHILD, rect->left, rect->top, rect->right - rect->left,
                              rect->bottom - rect->top, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                              nullptr, journal_.get());
    if (!window_) {
      return E_FAIL;
    }
    {
      std::lock_guard guard(journal_->lock);
      journal_->window = window_;
    }
    *window = window_;
    return S_OK;
  }

 private:
  std::shared_ptr<Journal> journal_;
  HWND window_ = nullptr;
};

}  // namespace

// The lambda holds its own share of the journal, so objects that outlive this one can go on
// recording.
ScriptableTestControl::ScriptableTestControl(REFCLSID clsid, std::u16string serverFile)
    : journal_(std::make_shared<Journal>()),
      factory_(ComPtr<IClassFactory>::Adopt(ClassFactory<TestControlObject>::Make(
          [journal = journal_] { return new (std::nothrow) TestControlObject(journal); }))),
      registration_(std::make_unique<ClassRegistration>(clsid, factory_.Get(), std::move(serverFile))) {}

ScriptableTestControl::~ScriptableTestControl() = default;

void ScriptableTestControl::SetResult(DISPID member, const Variant& result) {
  std::lock_guard guard(journal_->lock);
  journal_->results[member] = result;
}

// Outranks a result for the same member, whichever was set first, because Invoke looks at the
// failures first.
void ScriptableTestControl::FailMember(DISPID member, std::u16string description) {
  std::lock_guard guard(journal_->lock);
  journal_->failures[member] = std::move(description);
}

std::vector<std::string> ScriptableTestControl::Invocations() const {
  std::lock_guard guard(journal_->lock);
  return journal_->invocations;
}

std::vector<UINT> ScriptableTestControl::WindowMessages() const {
  std::lock_guard guard(journal_->lock);
  return journal_->messages;
}

// Gives the window created last, or null before the first; the handle stays here after its window
// is destroyed.
HWND ScriptableTestControl::Window() const {
  std::lock_guard guard(journal_->lock);
  return journal_->window;
}

}  // namespace com
