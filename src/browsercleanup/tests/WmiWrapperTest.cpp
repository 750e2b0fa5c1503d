// The program's WMI wrapper over objects of the simulated machine: what the sink answers WMI for each way the
// event callback ends, what reaches the error callback, and the property reads of an object.

#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingCleanupHost.h"
#include "browsercleanup/BrowserStartWatcher.h"
#include "browsercleanup/wmi/Class.h"
#include "browsercleanup/wmi/Subscriber.h"
#include "com/Bstr.h"
#include "com/ClassRegistry.h"
#include "com/ComInit.h"
#include "com/ComPtr.h"
#include "com/Wbem.h"
#include "machine/TemporaryPrefix.h"

namespace bcutest {
namespace {

using Win32::WMI::Class;
using Win32::WMI::Subscriber;

// Gives the tests two real WMI objects, the processes a.exe and b.exe, obtained through the usual
// chain of locator, services and enumerator. The tests then play WMI's part and call the sink
// directly with them, so no subscription or waiting is involved.
class WmiWrapperTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    // Describes the simulated machine before WMI is connected. The stream is a temporary, so the
    // file is flushed and closed at the end of this statement.
    std::ofstream(prefix_.Root() / com::kWmiMachineFile)
        << R"({"namespaces": {"root\\cimv2": {"Win32_Process": [{"Name": "a.exe"}, {"Name": "b.exe"}]}}})";
    com::ComPtr<IWbemLocator> locator;
    ASSERT_EQ(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator, locator.PutVoid()),
              S_OK);
    const com::Bstr name(u"root\\cimv2");
    com::ComPtr<IWbemServices> services;
    ASSERT_EQ(locator->ConnectServer(name.Get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr, services.Put()), 0);
    const com::Bstr className(u"Win32_Process");
    com::ComPtr<IEnumWbemClassObject> instances;
    ASSERT_EQ(services->CreateInstanceEnum(className.Get(), 0, nullptr, instances.Put()), 0);
    ULONG returned = 0;
    // WBEM_S_NO_ERROR means that the full number asked for was delivered, so both pointers are set
    // once this passes.
    ASSERT_EQ(instances->Next(WBEM_INFINITE, 2, processes_, &returned), WBEM_S_NO_ERROR);
  }
  void TearDown() override {
    // TearDown also runs when an assertion in SetUp fails, so the pointers may still be null. The
    // objects must be released before CoUninitialize closes COM on this thread.
    for (IWbemClassObject* process : processes_) {
      if (process != nullptr) {
        process->Release();
      }
    }
    CoUninitialize();
  }

  // A handler held by the sink reference WMI would hold.
  static com::ComPtr<IWbemObjectSink> Sink(Subscriber::EventCallback onEvent, Subscriber::ErrorCallback onError = {}) {
    auto* handler = new Subscriber::AsyncEventHandler(std::move(onEvent), std::move(onError));
    com::ComPtr<IWbemObjectSink> sink;
    // The returned pointer owns the reference taken here. The raw handler pointer is not used
    // again, so the handler's life follows the sink, as it would with WMI.
    EXPECT_EQ(handler->QueryInterface(IID_IWbemObjectSink, sink.PutVoid()), S_OK);
    return sink;
  }

  machine::TemporaryPrefix prefix_;
  // Each element holds the reference that Next handed over. The array starts as null so that
  // TearDown can tell what was filled.
  IWbemClassObject* processes_[2] = {};
};

// Every ending comes after the name is recorded. A throw at the first object therefore leaves one
// name and stops the loop before the second. A COM error's own code becomes the answer, while
// other exceptions become WBEM_E_FAILED, so no exception crosses into WMI.
TEST_F(WmiWrapperTest, IndicateHandsEveryObjectOverUntilTheCallbackThrows) {
  std::vector<std::u16string> names;
  struct Row {
    const char* ending;
    std::function<void()> end;
    HRESULT answer;
    size_t objectsSeen;
  };
  const Row rows[] = {
      {"normally", [] {}, WBEM_S_NO_ERROR, 2},
      {"with a COM error", [] { _com_issue_error(E_ACCESSDENIED); }, E_ACCESSDENIED, 1},
      {"with another exception", [] { throw std::runtime_error("bad"); }, WBEM_E_FAILED, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.ending);
    names.clear();
    const com::ComPtr<IWbemObjectSink> sink = Sink([&](const Class& process) {
      // Get returns a temporary that owns the string, so the name is copied into the vector before
      // the statement ends.
      names.emplace_back(com::BstrView(process.Get(u"Name")->bstrVal));
      row.end();
    });
    EXPECT_EQ(sink->Indicate(2, processes_), row.answer);
    EXPECT_EQ(names.size(), row.objectsSeen);
  }
  EXPECT_EQ(Sink({})->Indicate(1, processes_), WBEM_E_FAILED) << "no event callback";
  // With no objects the missing callback is never needed, so the call succeeds even with a null
  // array.
  EXPECT_EQ(Sink({})->Indicate(0, nullptr), WBEM_S_NO_ERROR);
}

TEST_F(WmiWrapperTest, AnEventWithoutAProcessObjectIsReturnedToWmi) {
  RecordingCleanupHost host;
  const com::ComPtr<IWbemObjectSink> sink =
      Sink([&host](const Class& event) { browsercleanup::OnProcessCreated(host, event); });
  // The process itself is passed where an event containing a process is expected. The answer is
  // the E_POINTER that reading from an empty Class raises, and it comes before the engine is asked
  // anything.
  EXPECT_EQ(sink->Indicate(1, processes_), E_POINTER);
  EXPECT_EQ(host.EngineQueries(), 0u);
}

TEST_F(WmiWrapperTest, OnlyFailuresReachTheErrorCallbackAndSetStatusAlwaysAnswersZero) {
  std::vector<HRESULT> errors;
  const com::ComPtr<IWbemObjectSink> sink =
      Sink([](const Class&) {}, [&](const _com_error& error) { errors.push_back(error.Error()); });
  // The severity of the code decides, not whether it is zero: WBEM_S_FALSE is nonzero but a
  // success, so it is not reported. A cancelled call is an error code and does reach the callback,
  // which must expect it when a subscription is ended.
  for (HRESULT result : {WBEM_S_NO_ERROR, WBEM_S_FALSE, WBEM_E_FAILED, WBEM_E_CALL_CANCELLED}) {
    EXPECT_EQ(sink->SetStatus(WBEM_STATUS_COMPLETE, result, nullptr, nullptr), WBEM_S_NO_ERROR);
  }
  EXPECT_EQ(errors, (std::vector<HRESULT>{WBEM_E_FAILED, WBEM_E_CALL_CANCELLED}));
  EXPECT_EQ(Sink({})->SetStatus(WBEM_STATUS_COMPLETE, WBEM_E_FAILED, nullptr, nullptr), WBEM_S_NO_ERROR);
}

TEST_F(WmiWrapperTest, TheSinkAnswersOnlyItsOwnInterfaces) {
  const com::ComPtr<IWbemObjectSink> sink = Sink({});
  com::ComPtr<IUnknown> unknown;
  EXPECT_EQ(sink->QueryInterface(IID_IUnknown, unknown.PutVoid()), S_OK);
  EXPECT_EQ(static_cast<void*>(unknown.Get()), static_cast<void*>(sink.Get()));
  // Starts as a non-null value, so the check below shows that the refused query really cleared the
  // pointer, as COM requires.
  void* other = &other;
  EXPECT_EQ(sink->QueryInterface(IID_IWbemClassObject, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(sink->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

TEST_F(WmiWrapperTest, APropertyReadsAsItsValueOrEmptyAndOnlyObjectsAreEmbedded) {
  const Class process(processes_[0]);
  EXPECT_EQ(process.Get(u"Name")->vt, VT_BSTR);
  // The machine file gives the processes only a Name. An unknown property reads as empty instead
  // of raising an error.
  EXPECT_EQ(process.Get(u"ProcessId")->vt, VT_EMPTY);
  EXPECT_FALSE(process.GetObject(u"Name"));
  EXPECT_FALSE(process.GetObject(u"ParentProcess"));
  // The error code matters here and not just the throw, so the exception is caught and compared by
  // hand.
  try {
    Class().Get(u"Name");
    ADD_FAILURE() << "no object, no property";
  } catch (const _com_error& error) {
    EXPECT_EQ(error.Error(), E_POINTER);
  }
}

}  // namespace
}  // namespace bcutest
