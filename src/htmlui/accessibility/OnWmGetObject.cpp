/*
 * Answers accessibility clients with the COM server of the page's root or of a single element. The
 * first client-area request prepares the whole page, and requests by UID are answered only after
 * that.
 */
#include "htmlui/accessibility/OnWmGetObject.h"

#include "com/Accessibility.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmApp.h"
#include "htmlui/accessibility/AccessibleElements.h"
#include "htmlui/accessibility/accesskeys.h"
#include "htmlui/elements/ElementHelpers.h"
#include "win32/MessageQueue.h"

using htmlayout::dom::element;

namespace {

// Once an accessibility client has used the program, scan results open by themselves.
void RememberAccessibilityClient() {
  if (ZmApp* application = GetZmApp()) {
    const DWORD used = 1;
    application->SaveUiValue(u"auto_open_scan_results", &used, sizeof(used));
  }
}

void InitializeAccessibility(HWND html, element& root) {
  root.set_attribute("role", u"panel");
  if (htmlui::AccessibleElements* elements = htmlui::FindAccessibleElements()) {
    // Objects are attached before any server is asked for, since a target without one is answered
    // with 0.
    elements->AttachAccessibilityRecursive(root);
  }
  EnableAccessKeys(html, true);
  root.update(true);
  InvalidateRect(html, nullptr, TRUE);
  UpdateWindow(html);
}

// The element's server as the client's cookie; 0 when the element has none.
LRESULT AnswerWithServer(const element& target, WPARAM wParam) {
  void* server = GetElementIAccPtr(target);
  if (server == nullptr) {
    return 0;
  }
  // LresultFromObject encodes the object for the client, so the window procedure must return this
  // value unchanged.
  return LresultFromObject(IID_IAccessible, wParam, static_cast<IAccessible*>(server));
}

}  // namespace

LRESULT OnWmGetObject(HWND html, WPARAM wParam, LPARAM objectId, bool& accessibilityInitialized) {
  // OBJID_CLIENT is negative as a LONG; cutting the parameter to 32 bits makes it match even when
  // it arrives without sign extension.
  const LONG id = static_cast<LONG>(objectId);
  if (id == OBJID_CLIENT) {
    element root = element::root_element(html);
    // With no page yet, the flag stays unset and a later request does the preparation.
    if (!root.is_valid()) {
      return 0;
    }
    if (!accessibilityInitialized) {
      InitializeAccessibility(html, root);
      accessibilityInitialized = true;
      RememberAccessibilityClient();
    }
    return AnswerWithServer(root, wParam);
  }
  // Id 0 is OBJID_WINDOW, the window itself, and is left to the window procedure.
  if (id != 0 && accessibilityInitialized) {
    return AnswerWithServer(element::element_by_uid(html, static_cast<UINT>(id)), wParam);
  }
  return 0;
}
