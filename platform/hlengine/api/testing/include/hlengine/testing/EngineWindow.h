#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "crt/Clock.h"
#include "hlengine/ElementApi.h"
#include "hlengine/WindowApi.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"

namespace hlengine::testing {

// A window whose procedure hands every message to the engine first, on the manual clock: a top-level
// window, or a child window with a control id. The host's notifications, and the messages the engine
// leaves to the window, go to functions the test sets.
class EngineWindow {
 public:
  using Notification = std::function<LRESULT(NMHDR&)>;
  // Answers the messages it takes; std::nullopt passes a message on to DefWindowProcW.
  using MessageHandler = std::function<std::optional<LRESULT>(UINT, WPARAM, LPARAM)>;

  explicit EngineWindow(HWND parent = nullptr, int controlId = 0);
  ~EngineWindow();
  EngineWindow(const EngineWindow&) = delete;
  EngineWindow& operator=(const EngineWindow&) = delete;

  HWND Hwnd() const { return hwnd_; }
  crt::ManualClock& Clock() { return clock_; }
  void OnNotification(Notification notification) { notification_ = std::move(notification); }
  void OnMessage(MessageHandler handler) { messageHandler_ = std::move(handler); }

  void Load(std::string_view html, const char16_t* baseUrl = u"res:page.htm");
  HELEMENT Root() const;
  // The first element under the root that matches.
  HELEMENT Find(std::u16string_view selector) const;

 private:
  static LRESULT Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT Notify(UINT msg, WPARAM wParam, LPARAM lParam, LPVOID param);

  crt::ManualClock clock_;
  crt::ScopedClock clockScope_{clock_};
  HWND hwnd_ = nullptr;
  Notification notification_;
  MessageHandler messageHandler_;
};

}  // namespace hlengine::testing
