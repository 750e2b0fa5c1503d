#include "BehaviorTestHost.h"

#include "behaviors/ZmBehav.h"
#include "hlengine/DomElement.h"
#include "hlengine/ElementApi.h"
#include "hlengine/EngineNotifications.h"
#include "hlengine/EventHandler.h"
#include "hlengine/WindowApi.h"
#include "htmlui/ZmBehavCommandRecord.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace behaviors::testing {
namespace {

ATOM RegisterHostClass(WNDPROC procedure) {
  WNDCLASSEXW windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.lpszClassName = u"behaviors test host";
  return RegisterClassExW(&windowClass);
}

ReceivedCommand CopyRecord(WPARAM wParam, const ZmBehavCommandRecord& record) {
  return {wParam,      record.window,  record.controlId, record.code, record.target, record.command,
          record.name, record.data,    record.element};
}

}  // namespace

BehaviorTestHost::BehaviorTestHost() {
  static const ATOM atom = RegisterHostClass(&Procedure);
  parent_ = CreateWindowExW(0, MAKEINTATOM(atom), u"", 0, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  child_ = CreateWindowExW(0, MAKEINTATOM(atom), u"", WS_CHILD, 0, 0, 400, 300, parent_,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(kControlId)), nullptr, nullptr);
  SetWindowLongPtrW(child_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  HTMLayoutSetCallback(child_, &Notify, this);
}

BehaviorTestHost::~BehaviorTestHost() {
  DestroyWindow(child_);
  DestroyWindow(parent_);
}

void BehaviorTestHost::Load(std::string_view html) {
  HTMLayoutLoadHtmlEx(child_, reinterpret_cast<LPCBYTE>(html.data()), static_cast<UINT>(html.size()),
                      u"res:page.htm");
}

HELEMENT BehaviorTestHost::Find(std::u16string_view selector) const {
  HELEMENT root = nullptr;
  HTMLayoutGetRootElement(child_, &root);
  return htmlayout::dom::element(root).find_first(std::u16string(selector).c_str());
}

LRESULT BehaviorTestHost::Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  BOOL handled = FALSE;
  const LRESULT result = HTMLayoutProcND(hwnd, msg, wParam, lParam, &handled);
  if (handled) {
    return result;
  }
  if (msg == WM_ZM_BEHAVIOR_COMMAND) {
    auto* host = reinterpret_cast<BehaviorTestHost*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    host->commands.push_back(CopyRecord(wParam, *reinterpret_cast<const ZmBehavCommandRecord*>(lParam)));
    return host->answer;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT BehaviorTestHost::Notify(UINT, WPARAM, LPARAM lParam, LPVOID) {
  auto& header = *reinterpret_cast<NMHDR*>(lParam);
  if (header.code != HLN_ATTACH_BEHAVIOR) {
    return 0;
  }
  auto& record = reinterpret_cast<NMHL_ATTACH_BEHAVIOR&>(header);
  if (htmlayout::event_handler* handler = FindBehaviorByName(record.behaviorName, record.element)) {
    record.elementProc = &htmlayout::event_handler::element_proc;
    record.elementTag = handler;
    record.elementEvents = handler->subscribed_to;
  }
  return 0;
}

AppPrefix::AppPrefix() {
  const std::filesystem::path programFolder =
      prefix_.Root() / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro";
  std::filesystem::create_directories(programFolder);
  std::filesystem::create_directories(prefix_.Root() / "drive_c" / "ProgramData");
  std::filesystem::copy_file(ZM_ENGINE_MODULE, programFolder / "HTMLayout.dll");
}

}  // namespace behaviors::testing
