/*
 * Reads windows through IAccessible the way a screen reader does and turns their elements into
 * lines of text. A read on request walks an object's tree and indents the lines by depth; focus
 * events from a WinEvent hook take the other path and add a line to the client's announcements.
 * Both paths build the line with the same helper. The hook callback is static, so a locked table
 * from hook handle to client leads an event to its owner.
 */
#include "com/ScreenReaderClient.h"

#include <map>
#include <mutex>

#include "com/ComPtr.h"
#include "crt/Format.h"
#include "crt/ModuleObject.h"

namespace com {

namespace {

struct ClientTable {
  std::mutex lock;
  std::map<HWINEVENTHOOK, ScreenReaderClient*> clients;
};

ClientTable& Clients() {
  static auto* table = crt::NewModuleObject<ClientTable>();
  return *table;
}

VARIANT ChildId(LONG id) {
  VARIANT child;
  child.vt = VT_I4;
  child.lVal = id;
  return child;
}

// A failed call is not reported; the text then simply stays empty.
std::u16string TextOf(HRESULT (IAccessible::*ask)(VARIANT, BSTR*), IAccessible* object, LONG childId) {
  Bstr text;
  (object->*ask)(ChildId(childId), text.Put());
  return std::u16string(text.View());
}

// Gives 0 when the call fails or the answer is not a VT_I4; a role, for one, may also come as a
// string.
LONG NumberOf(HRESULT (IAccessible::*ask)(VARIANT, VARIANT*), IAccessible* object, LONG childId) {
  Variant number;
  if (FAILED((object->*ask)(ChildId(childId), number.Get())) || number->vt != VT_I4) {
    return 0;
  }
  return number->lVal;
}

// A button might read: role 43 "OK" state 0x100000 at 10,20 80x25, the last pair being width and
// height. The value part appears only when there is a value.
std::u16string DescribeLine(IAccessible* object, LONG childId) {
  std::u16string line = crt::FormatW(u"role %d \"%s\" state 0x%X", NumberOf(&IAccessible::get_accRole, object, childId),
                                     TextOf(&IAccessible::get_accName, object, childId).c_str(),
                                     NumberOf(&IAccessible::get_accState, object, childId));
  const std::u16string value = TextOf(&IAccessible::get_accValue, object, childId);
  if (!value.empty()) {
    line += crt::FormatW(u" value \"%s\"", value.c_str());
  }
  LONG left = 0;
  LONG top = 0;
  LONG width = 0;
  LONG height = 0;
  object->accLocation(&left, &top, &width, &height, ChildId(childId));
  return line + crt::FormatW(u" at %d,%d %dx%d", left, top, width, height);
}

}  // namespace

ScreenReaderClient::ScreenReaderClient() {
  hook_ = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, &ScreenReaderClient::OnWinEvent, 0, 0,
                          WINEVENT_OUTOFCONTEXT);
  // The hook handle is the key, so the entry has to follow the hooking; OnWinEvent drops an event
  // whose hook has no entry.
  ClientTable& table = Clients();
  std::lock_guard guard(table.lock);
  table.clients[hook_] = this;
}

ScreenReaderClient::~ScreenReaderClient() {
  {
    ClientTable& table = Clients();
    std::lock_guard guard(table.lock);
    table.clients.erase(hook_);
  }
  UnhookWinEvent(hook_);
}

std::u16string ScreenReaderClient::ReadWindow(HWND window) const {
  ComPtr<IAccessible> client;
  if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible, client.PutVoid()))) {
    return {};
  }
  return ReadTree(client.Get());
}

std::u16string ScreenReaderClient::ReadTree(IAccessible* object, LONG childId) const {
  std::u16string text;
  ReadInto(object, childId, 0, text);
  return text;
}

// Writes a parent before its children, two spaces per level, so a line at depth 2 starts with four
// spaces.
void ScreenReaderClient::ReadInto(IAccessible* object, LONG childId, int depth, std::u16string& text) const {
  text += std::u16string(static_cast<size_t>(depth) * 2, u' ') + DescribeLine(object, childId) + u"\n";
  LONG count = 0;
  // A nonzero child id names a simple element, which has no object of its own and so no children
  // to list.
  if (childId != CHILDID_SELF || FAILED(object->get_accChildCount(&count)) || count <= 0) {
    return;
  }
  std::vector<VARIANT> children(static_cast<size_t>(count));
  LONG obtained = 0;
  if (FAILED(AccessibleChildren(object, 0, count, children.data(), &obtained))) {
    return;
  }
  for (LONG i = 0; i < obtained; ++i) {
    VARIANT& child = children[static_cast<size_t>(i)];
    ComPtr<IAccessible> childObject;
    // Children come either as objects, read as themselves, or as VT_I4 ids, which have to be asked
    // through the parent object.
    if (child.vt == VT_DISPATCH && child.pdispVal &&
        SUCCEEDED(child.pdispVal->QueryInterface(IID_IAccessible, childObject.PutVoid()))) {
      ReadInto(childObject.Get(), CHILDID_SELF, depth + 1, text);
    } else if (child.vt == VT_I4) {
      ReadInto(object, child.lVal, depth + 1, text);
    }
    // Releases the reference AccessibleChildren gave; childObject holds its own from
    // QueryInterface.
    VariantClear(&child);
  }
}

void ScreenReaderClient::OnWinEvent(HWINEVENTHOOK hook, DWORD, HWND window, LONG objectId, LONG childId, DWORD, DWORD) {
  ScreenReaderClient* client = nullptr;
  {
    ClientTable& table = Clients();
    std::lock_guard guard(table.lock);
    const auto found = table.clients.find(hook);
    if (found == table.clients.end()) {
      return;
    }
    client = found->second;
  }
  ComPtr<IAccessible> object;
  Variant child;
  if (FAILED(AccessibleObjectFromEvent(window, static_cast<DWORD>(objectId), static_cast<DWORD>(childId), object.Put(),
                                       child.Get()))) {
    return;
  }
  client->announcements_.push_back(DescribeLine(object.Get(), child->lVal));
}

}  // namespace com
