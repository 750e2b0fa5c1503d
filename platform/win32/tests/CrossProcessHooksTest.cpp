// Named objects and windows of other processes go through the installed providers; the default keeps
// names inside the process.

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

// The event is manual-reset on purpose: one SetEvent through the first handle has to satisfy both
// zero-timeout waits, and an auto-reset event would be used up by the first of them.
TEST(NamedObjects, SameNameOpensTheSameObject) {
  HANDLE first = CreateEventW(nullptr, TRUE, FALSE, u"ZmTest.Event.Same");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  HANDLE second = CreateEventW(nullptr, TRUE, FALSE, u"ZmTest.Event.Same");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  HANDLE opened = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"ZmTest.Event.Same");
  ASSERT_NE(opened, nullptr);
  SetEvent(first);
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(opened, 0), WAIT_OBJECT_0);
  for (HANDLE handle : {first, second, opened}) {
    CloseHandle(handle);
  }
  // The name can be looked up as long as one handle is open, so this check counts only after the
  // loop has closed all three.
  EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, u"ZmTest.Event.Same"), nullptr) << "the name goes with the object";
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(NamedObjects, NameOfAnotherKindIsRefused) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, u"ZmTest.Kind");
  // Events and mutexes share one set of names. A name held by another kind fails with
  // ERROR_INVALID_HANDLE and a null handle, not with ERROR_ALREADY_EXISTS, and the mutex can still
  // be opened under it afterwards.
  EXPECT_EQ(CreateEventW(nullptr, FALSE, FALSE, u"ZmTest.Kind"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  HANDLE again = OpenMutexW(MUTEX_ALL_ACCESS, FALSE, u"ZmTest.Kind");
  EXPECT_NE(again, nullptr);
  CloseHandle(again);
  CloseHandle(mutex);
}

// Records each event name that reaches it and hands out real events through the handle table, so
// waiting on and closing them works as usual. The mutex calls record nothing.
class FakeNamedObjects : public win32::NamedObjectProvider {
 public:
  HANDLE CreateEvent(const std::u16string& name, bool manualReset, bool initialState, bool& alreadyExisted) override {
    names.push_back(name);
    // Claimed even for a name seen for the first time, so ERROR_ALREADY_EXISTS in the test can
    // only have come from this provider.
    alreadyExisted = true;
    return win32::InsertHandle(std::make_shared<win32::Event>(manualReset, initialState));
  }
  HANDLE OpenEvent(const std::u16string& name) override {
    names.push_back(name);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  HANDLE CreateMutex(const std::u16string&, bool, bool&) override { return nullptr; }
  HANDLE OpenMutex(const std::u16string&) override { return nullptr; }

  std::vector<std::u16string> names;
};

TEST(NamedObjects, InstalledProviderServesNamedEventsOnly) {
  FakeNamedObjects provider;
  win32::SetNamedObjectProvider(&provider);
  // The initial state is TRUE so that the zero-timeout wait below succeeds only if the flag was
  // handed on to the provider.
  HANDLE named = CreateEventW(nullptr, TRUE, TRUE, u"Global\\ZmRunning");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(WaitForSingleObject(named, 0), WAIT_OBJECT_0);
  HANDLE unnamed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(OpenEventW(SYNCHRONIZE, FALSE, u"Missing"), nullptr);
  // The provider is a local of this test, so it is taken out before it goes out of scope.
  win32::SetNamedObjectProvider(nullptr);
  // The exact list shows both halves of the rule: the named create and the named open arrived in
  // order, and the unnamed event left no entry.
  EXPECT_EQ(provider.names, (std::vector<std::u16string>{u"Global\\ZmRunning", u"Missing"}));
  CloseHandle(named);
  CloseHandle(unnamed);
}

// Stands for another process that owns a single window, found by its class name. Sends and posts
// are kept in separate lists, so a test can tell which way a message came.
class FakeRemoteWindows : public win32::RemoteWindowProvider {
 public:
  HWND FindWindow(const char16_t* className, const char16_t*) override {
    return className && std::u16string(className) == u"ZmRemoteClass" ? kRemote : nullptr;
  }
  bool IsRemoteWindow(HWND window) override { return window == kRemote; }
  LRESULT SendMessage(HWND, UINT message, WPARAM, LPARAM lParam) override {
    sent.push_back(message);
    auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // The structure is read only for WM_COPYDATA, since lParam need not be a pointer in other
    // messages. Answering the byte count shows that the structure arrived intact.
    return message == WM_COPYDATA ? static_cast<LRESULT>(data->cbData) : 0;
  }
  BOOL PostMessage(HWND, UINT message, WPARAM, LPARAM) override {
    posted.push_back(message);
    return TRUE;
  }

  const HWND kRemote = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7F000000));
  std::vector<UINT> sent;
  std::vector<UINT> posted;
};

TEST(RemoteWindows, FindSendAndPostReachTheProviderWhenNoLocalWindowMatches) {
  FakeRemoteWindows provider;
  win32::SetRemoteWindowProvider(&provider);
  HWND remote = FindWindowW(u"ZmRemoteClass", nullptr);
  EXPECT_EQ(remote, provider.kRemote);
  EXPECT_TRUE(IsWindow(remote));
  char payload[] = "abc";
  COPYDATASTRUCT data{1, 3, payload};
  EXPECT_EQ(SendMessageW(remote, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 3);
  DWORD_PTR result = 0;
  EXPECT_TRUE(
      SendMessageTimeoutW(remote, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 1000, &result));
  EXPECT_EQ(result, 3U);
  EXPECT_TRUE(PostMessageW(remote, WM_USER, 0, 0));
  win32::SetRemoteWindowProvider(nullptr);
  // One entry comes from SendMessageW and one from SendMessageTimeoutW, which hands its answer
  // back through result. The post must not appear here.
  EXPECT_EQ(provider.sent, (std::vector<UINT>{WM_COPYDATA, WM_COPYDATA}));
  EXPECT_EQ(provider.posted, std::vector<UINT>{WM_USER});
  EXPECT_FALSE(IsWindow(remote));
}

}  // namespace
