/*
 * Checks the engine's thread rule from both sides. In builds with assertions, element and window
 * calls from a foreign thread must end the process with a message naming the call. Posting an
 * event is the exception: it is accepted from another thread, and the handler sees it only once
 * the window's own thread pumps messages.
 */
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "hlengine/EventApi.h"
#include "hlengine/testing/EngineWindow.h"
#include "win32/testing/MessagePump.h"

namespace hlengine::testing {
namespace {

#ifndef NDEBUG

// Joins before returning, so the call has finished, or ended the process, by the time the caller
// goes on.
void OnAnotherThread(const std::function<void()>& call) { std::thread(call).join(); }

// The dying child starts afresh rather than as a fork of a process that may run other threads.
class ThreadCheckDeathTest : public ::testing::Test {
 protected:
  ThreadCheckDeathTest() {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    window_.Load("<html><body><p id=p>text</p></body></html>");
  }
  EngineWindow window_;
};

TEST_F(ThreadCheckDeathTest, ElementAndWindowCallsFromAnotherThreadStopNamingTheCall) {
  // Both handles are fetched on the window's thread, so the call under test is the only one made
  // from the wrong thread.
  const HELEMENT paragraph = window_.Find(u"#p");
  const HWND hwnd = window_.Hwnd();
  EXPECT_DEATH(OnAnotherThread([&] { HTMLayoutSetAttributeByName(paragraph, "class", u"x"); }),
               "HTMLayoutSetAttributeByName.*HTML engine call from thread");
  EXPECT_DEATH(OnAnotherThread([&] { HTMLayoutLoadHtml(hwnd, nullptr, 0); }), "HTMLayoutLoadHtmlEx.*from thread");
  EXPECT_DEATH(OnAnotherThread([&] { HTMLayout_UseElement(paragraph); }), "HTMLayout_UseElement");
}

#endif

// Logs an event code once, on the bubbling pass, with the HANDLED bit removed so that it compares
// equal to the code posted. Returning FALSE leaves the event unhandled.
BOOL KeepCode(LPVOID tag, HELEMENT, UINT, LPVOID record) {
  auto& event = *static_cast<BEHAVIOR_EVENT_PARAMS*>(record);
  if (!(event.cmd & SINKING)) {
    static_cast<std::vector<UINT>*>(tag)->push_back(event.cmd & ~HANDLED);
  }
  return FALSE;
}

TEST(ThreadCheckTest, AnyThreadMayPostAnEventForTheWindowsThread) {
  EngineWindow window;
  window.Load("<html><body><p id=p>text</p></body></html>");
  std::vector<UINT> seen;
  HTMLayoutWindowAttachEventHandler(window.Hwnd(), &KeepCode, &seen, HANDLE_BEHAVIOR_EVENT);
  const HELEMENT paragraph = window.Find(u"#p");
  std::thread([&] { EXPECT_EQ(HTMLayoutPostEvent(paragraph, 0x203, paragraph, 0), HLDOM_OK); }).join();
  EXPECT_TRUE(seen.empty()) << "the event waits for the window's thread";
  win32::testing::DispatchPending();
  EXPECT_EQ(seen, std::vector<UINT>{0x203});
}

}  // namespace
}  // namespace hlengine::testing
