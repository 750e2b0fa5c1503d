// The machine's process-creation events as a WMI subscriber sees them: the query it accepts, the proxy settings
// recorded, the stub of the unsecured apartment, delivery on the project clock, the end of a cancelled call, the
// failures a test injects, and the COM support library's error object.

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "com/Bstr.h"
#include "com/ClassFactory.h"
#include "com/ClassRegistry.h"
#include "com/ComError.h"
#include "com/ComInit.h"
#include "com/ComObject.h"
#include "com/ComPtr.h"
#include "com/Security.h"
#include "com/Wbem.h"
#include "crt/Clock.h"
#include "machine/TemporaryPrefix.h"

namespace {

using com::ComPtr;

// Keeps the process names of the events it hears and the results SetStatus brings.
class RecordingSink final : public com::ComObject<IWbemObjectSink> {
 public:
  // The null check comes first because both outcomes below write through the out pointer.
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) {
      return E_POINTER;
    }
    return iid == IID_IUnknown || iid == IID_IWbemObjectSink ? Give<IWbemObjectSink>(this, object)
                                                             : NoInterface(object);
  }
  // Each event carries its process as an embedded object under TargetInstance, so the name is read
  // in two steps: event to process, then process to name. The lock is held for the whole batch, so
  // a reader sees all of its names or none. The checks are EXPECTs, so a mismatch is reported
  // without leaving the method.
  HRESULT Indicate(LONG count, IWbemClassObject** objects) override {
    const std::lock_guard guard(lock_);
    for (LONG i = 0; i < count; ++i) {
      com::Variant target;
      com::Variant name;
      EXPECT_EQ(objects[i]->Get(u"TargetInstance", 0, target.Put(), nullptr, nullptr), WBEM_S_NO_ERROR);
      // The event itself has no Name; only the embedded process does. The same variant is filled
      // by the later lookup.
      EXPECT_EQ(objects[i]->Get(u"Name", 0, name.Put(), nullptr, nullptr), WBEM_E_NOT_FOUND);
      EXPECT_EQ(target->vt, VT_UNKNOWN);
      // QueryInterface gives this pointer its own reference, so the process stays usable when
      // target is reused for the ProcessId lookup.
      ComPtr<IWbemClassObject> process;
      EXPECT_EQ(target->punkVal->QueryInterface(IID_IWbemClassObject, process.PutVoid()), S_OK);
      EXPECT_EQ(process->Get(u"name", 0, name.Put(), nullptr, nullptr), WBEM_S_NO_ERROR);
      // The process is expected to offer its name but no ProcessId, and the answer is an error
      // rather than an empty value.
      EXPECT_EQ(process->Get(u"ProcessId", 0, target.Put(), nullptr, nullptr), WBEM_E_NOT_FOUND);
      names_.emplace_back(com::BstrView(name->bstrVal));
    }
    changed_.notify_all();
    return WBEM_S_NO_ERROR;
  }
  // Only the result is kept. Nobody is notified, since WaitForNames waits for names alone; the
  // tests read Statuses right after CancelAsyncCall and so rely on the status having arrived by
  // the time that call returns.
  HRESULT SetStatus(LONG, HRESULT result, BSTR, IWbemClassObject*) override {
    const std::lock_guard guard(lock_);
    statuses_.push_back(result);
    return WBEM_S_NO_ERROR;
  }

  // Blocks without a timeout until at least this many names have come, so an event that is not
  // delivered hangs the test. The answer is a copy of everything heard so far, which makes a
  // surplus name show up in the comparison.
  std::vector<std::u16string> WaitForNames(size_t count) {
    std::unique_lock guard(lock_);
    changed_.wait(guard, [&] { return names_.size() >= count; });
    return names_;
  }
  // Returns at once with a copy, which suits checks that nothing has arrived.
  std::vector<std::u16string> Names() {
    const std::lock_guard guard(lock_);
    return names_;
  }
  std::vector<HRESULT> Statuses() {
    const std::lock_guard guard(lock_);
    return statuses_;
  }

 private:
  // Guards both vectors, because events may be delivered on a different thread from the one
  // running the test.
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::u16string> names_;
  std::vector<HRESULT> statuses_;
};

constexpr char16_t kQuery[] =
    u"SELECT * FROM __InstanceCreationEvent WITHIN 5 WHERE TargetInstance ISA 'Win32_Process'";

// Gives each test its own prefix, a clock it moves by hand, a connection to ROOT\CIMV2 and a sink
// that has heard nothing.
class WmiEventsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    // Cleared before connecting, so the record of every test begins with the ConnectServer made
    // here.
    com::ClearWmiCalls();
    ComPtr<IWbemLocator> locator;
    ASSERT_EQ(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator, locator.PutVoid()),
              S_OK);
    const com::Bstr name(u"ROOT\\CIMV2");
    ASSERT_EQ(locator->ConnectServer(name.Get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr, services_.Put()),
              WBEM_S_NO_ERROR);
    sink_ = ComPtr<RecordingSink>::Adopt(new RecordingSink());
  }
  void TearDown() override {
    // Injected failures are not held by the fixture, so one left set would reach the next test's
    // SetUp.
    com::ClearWmiFailures();
    // The connection has to be given back while COM is still initialized on this thread.
    services_ = {};
    CoUninitialize();
  }

  HRESULT Subscribe(std::u16string_view query, IWbemObjectSink* sink, std::u16string_view language = u"WQL") {
    const com::Bstr languageText(language);
    const com::Bstr queryText(query);
    return services_->ExecNotificationQueryAsync(languageText.Get(), queryText.Get(), 0, nullptr, sink);
  }
  // Raises the process and lets its polling interval pass.
  void Start(std::u16string_view name, uint64_t intervalMs = 5000) {
    // The deadline is taken before the event is raised. At tick 10000 with the default interval it
    // is 15000, and the clock moves only once something waits for that tick; moved earlier, the
    // wait could start from the later time and outlast the advance.
    const uint64_t due = clock_.TickCount() + intervalMs;
    com::RaiseProcessCreation(name);
    clock_.WaitForWaiterUntil(due);
    clock_.Advance(intervalMs);
  }

  machine::TemporaryPrefix prefix_;
  crt::ManualClock clock_;
  // Declared after clock_, which it refers to, so it is destroyed first and the clock outlives its
  // use.
  crt::ScopedClock scopedClock_{clock_};
  ComPtr<IWbemServices> services_;
  ComPtr<RecordingSink> sink_;
};

TEST_F(WmiEventsTest, AStartedProcessReachesTheSinkThroughTheStubAfterThePollingInterval) {
  ComPtr<IUnsecuredApartment> apartment;
  ASSERT_EQ(CoCreateInstance(CLSID_UnsecuredApartment, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnsecuredApartment,
                             apartment.PutVoid()),
            S_OK);
  ComPtr<IUnknown> stub;
  // The stub stands between the service and the sink: the query below is given the stub, yet the
  // names arrive in sink_.
  ASSERT_EQ(apartment->CreateObjectStub(sink_.Get(), stub.Put()), S_OK);
  ComPtr<IWbemObjectSink> stubSink;
  ASSERT_EQ(stub->QueryInterface(IID_IWbemObjectSink, stubSink.PutVoid()), S_OK);
  ASSERT_EQ(CoSetProxyBlanket(services_.Get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                              RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE),
            S_OK);
  ASSERT_EQ(Subscribe(kQuery, stubSink.Get()), WBEM_S_NO_ERROR);
  EXPECT_EQ(com::ProcessCreationSubscriptions(), 1u);

  // The interval is checked to the millisecond: after 4999 of the 5000 ms nothing may have
  // arrived, and the one remaining millisecond releases the event.
  const uint64_t due = clock_.TickCount() + 5000;
  com::RaiseProcessCreation(u"firefox.exe");
  clock_.WaitForWaiterUntil(due);
  clock_.Advance(4999);
  EXPECT_TRUE(sink_->Names().empty());
  clock_.Advance(1);
  EXPECT_EQ(sink_->WaitForNames(1), std::vector<std::u16string>{u"firefox.exe"});
  Start(u"IEXPLORE.EXE");
  EXPECT_EQ(sink_->WaitForNames(2), (std::vector<std::u16string>{u"firefox.exe", u"IEXPLORE.EXE"}));

  // The sink pointer identifies the call, so this must be the stub given to the query and not
  // sink_ itself.
  ASSERT_EQ(services_->CancelAsyncCall(stubSink.Get()), WBEM_S_NO_ERROR);
  EXPECT_EQ(com::ProcessCreationSubscriptions(), 0u);
  EXPECT_EQ(sink_->Statuses(), std::vector<HRESULT>{WBEM_E_CALL_CANCELLED});
  com::RaiseProcessCreation(u"chrome.exe");
  EXPECT_EQ(sink_->Names().size(), 2u);
  // The subscription is already gone, so a second cancel finds nothing, though the record below
  // still lists it.
  EXPECT_EQ(services_->CancelAsyncCall(stubSink.Get()), WBEM_E_NOT_FOUND);
  // The blanket is recorded as its numeric arguments: authentication service 10, authorization 0,
  // level 3, impersonation 3, capabilities 0. Creating the stub and raising processes leave no
  // entry.
  EXPECT_EQ(com::WmiCalls(), (std::vector<std::u16string>{
                                 u"ConnectServer ROOT\\CIMV2",
                                 u"CoSetProxyBlanket 10 0 3 3 0",
                                 std::u16string(u"ExecNotificationQueryAsync ROOT\\CIMV2 ") + kQuery,
                                 u"CancelAsyncCall ROOT\\CIMV2",
                                 u"CancelAsyncCall ROOT\\CIMV2",
                             }));
}

TEST_F(WmiEventsTest, OnlyTheProcessCreationQueryInWqlIsServed) {
  struct Row {
    const char16_t* language;
    const char16_t* query;
    HRESULT answer;
  };
  // The first row shows that case does not matter in the language or the query. Each other row
  // departs from the accepted form in one respect or more: the language, the missing WITHIN, the
  // event class, the target class, or a plain data query.
  const Row rows[] = {
      {u"wql", u"select * from __instancecreationevent within 1 where targetinstance isa 'win32_process'",
       WBEM_S_NO_ERROR},
      {u"SQL", kQuery, WBEM_E_INVALID_QUERY_TYPE},
      {u"WQL", u"SELECT * FROM __InstanceCreationEvent WHERE TargetInstance ISA 'Win32_Process'", WBEM_E_INVALID_QUERY},
      {u"WQL", u"SELECT * FROM __InstanceDeletionEvent WITHIN 5 WHERE TargetInstance ISA 'Win32_Process'",
       WBEM_E_INVALID_QUERY},
      {u"WQL", u"SELECT * FROM __InstanceCreationEvent WITHIN 5 WHERE TargetInstance ISA 'Win32_Service'",
       WBEM_E_INVALID_QUERY},
      {u"WQL", u"SELECT * FROM Win32_Process", WBEM_E_INVALID_QUERY},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(row.query)));
    // A new sink for each row keeps names from an earlier row out of the count.
    auto sink = ComPtr<RecordingSink>::Adopt(new RecordingSink());
    EXPECT_EQ(Subscribe(row.query, sink.Get(), row.language), row.answer);
    if (row.answer == WBEM_S_NO_ERROR) {
      // 1000 ms matches the WITHIN 1 of the only accepted row; a further accepted row with another
      // interval would need its own value here.
      Start(u"notepad.exe", 1000);
      EXPECT_EQ(sink->WaitForNames(1), std::vector<std::u16string>{u"notepad.exe"});
      EXPECT_EQ(services_->CancelAsyncCall(sink.Get()), WBEM_S_NO_ERROR);
    }
  }
  EXPECT_EQ(Subscribe(kQuery, nullptr), WBEM_E_INVALID_PARAMETER);
  EXPECT_EQ(com::ProcessCreationSubscriptions(), 0u);
}

// Cancelling drops an event already raised but not yet due, and the sink hears only the
// cancellation status.
TEST_F(WmiEventsTest, EventsStillWaitingWhenTheCallIsCancelledNeverCome) {
  ASSERT_EQ(Subscribe(kQuery, sink_.Get()), WBEM_S_NO_ERROR);
  const uint64_t due = clock_.TickCount() + 5000;
  com::RaiseProcessCreation(u"firefox.exe");
  // Makes sure the delivery is already waiting on the clock, so the cancel meets a pending event.
  clock_.WaitForWaiterUntil(due);
  ASSERT_EQ(services_->CancelAsyncCall(sink_.Get()), WBEM_S_NO_ERROR);
  clock_.Advance(5000);
  EXPECT_TRUE(sink_->Names().empty());
  EXPECT_EQ(sink_->Statuses(), std::vector<HRESULT>{WBEM_E_CALL_CANCELLED});
}

// Each of the four steps is made to fail with its own code, so an answer can be traced to its
// step. The locator, the apartment and the fixture's connection are obtained first, while
// everything still works.
TEST_F(WmiEventsTest, AnInjectedFailureFailsItsStepUntilCleared) {
  ComPtr<IWbemLocator> locator;
  ASSERT_EQ(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator, locator.PutVoid()),
            S_OK);
  ComPtr<IUnsecuredApartment> apartment;
  ASSERT_EQ(CoCreateInstance(CLSID_UnsecuredApartment, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnsecuredApartment,
                             apartment.PutVoid()),
            S_OK);
  const com::Bstr name(u"ROOT\\CIMV2");
  ComPtr<IWbemServices> services;
  ComPtr<IUnknown> stub;
  com::SetWmiFailure(com::WmiStep::kConnectServer, WBEM_E_ACCESS_DENIED);
  com::SetWmiFailure(com::WmiStep::kProxyBlanket, E_ACCESSDENIED);
  com::SetWmiFailure(com::WmiStep::kCreateObjectStub, E_OUTOFMEMORY);
  com::SetWmiFailure(com::WmiStep::kNotificationQuery, WBEM_E_FAILED);
  // Drops the fixture's ConnectServer, so the empty record further down shows that steps failed by
  // injection are not recorded.
  com::ClearWmiCalls();
  EXPECT_EQ(locator->ConnectServer(name.Get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr, services.Put()),
            WBEM_E_ACCESS_DENIED);
  EXPECT_EQ(CoSetProxyBlanket(services_.Get(), 10, 0, nullptr, 3, 3, nullptr, 0), E_ACCESSDENIED);
  EXPECT_EQ(apartment->CreateObjectStub(sink_.Get(), stub.Put()), E_OUTOFMEMORY);
  EXPECT_EQ(Subscribe(kQuery, sink_.Get()), WBEM_E_FAILED);
  EXPECT_TRUE(com::WmiCalls().empty());
  EXPECT_EQ(com::ProcessCreationSubscriptions(), 0u);

  // S_OK lifts the failure of this one step; ClearWmiFailures below lifts whatever is still set.
  com::SetWmiFailure(com::WmiStep::kConnectServer, S_OK);
  EXPECT_EQ(locator->ConnectServer(name.Get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr, services.Put()),
            WBEM_S_NO_ERROR);
  com::ClearWmiFailures();
  EXPECT_EQ(CoSetProxyBlanket(services_.Get(), 10, 0, nullptr, 3, 3, nullptr, 0), S_OK);
  EXPECT_EQ(CoSetProxyBlanket(nullptr, 10, 0, nullptr, 3, 3, nullptr, 0), E_INVALIDARG);

  // A class the machine has can still be made to fail, by a registration in front of it.
  const auto failing = ComPtr<IClassFactory>::Adopt(com::ClassFactory<RecordingSink>::Make());
  // SetFailure belongs to the factory class and not to IClassFactory, hence the cast. The
  // factory's product type does not matter, as creation is meant to fail.
  static_cast<com::ClassFactory<RecordingSink>*>(failing.Get())->SetFailure(REGDB_E_CLASSNOTREG);
  // Lasts until the end of the test and is destroyed before the factory pointer declared above it.
  const com::ClassRegistration registration(CLSID_UnsecuredApartment, failing.Get());
  EXPECT_EQ(CoCreateInstance(CLSID_UnsecuredApartment, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnsecuredApartment,
                             apartment.PutVoid()),
            REGDB_E_CLASSNOTREG);
}

// A result without a known text is shown as its hexadecimal value: WBEM_E_FAILED reads 0x80041001,
// while E_POINTER has a message.
TEST(ComErrorTest, TheErrorKeepsItsResultAndNamesItOrCallsItUnknown) {
  EXPECT_EQ(_com_error(WBEM_E_FAILED).Error(), WBEM_E_FAILED);
  EXPECT_EQ(std::u16string(_com_error(WBEM_E_FAILED).ErrorMessage()), u"Unknown error 0x80041001");
  EXPECT_EQ(std::u16string(_com_error(E_POINTER).ErrorMessage()), u"Invalid pointer");
  try {
    _com_issue_error(E_ACCESSDENIED);
    // Reached only if the call returns instead of throwing.
    ADD_FAILURE() << "not thrown";
  } catch (const _com_error& error) {
    EXPECT_EQ(error.Error(), E_ACCESSDENIED);
  }
}

}  // namespace
