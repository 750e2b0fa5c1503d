/*
 * Exercises one loaded copy of the simulated engine library through DataLibrary and the core, log
 * and firewall interfaces it hands out. The fixture installs the library in a seeded prefix, and a
 * second handle on the same file gives access to its journal, failure injection and test data.
 * Much of the engine's state lives in a settings store inside the prefix, so tests set it through
 * kdw::settings and read it through the engine, or the other way round. Calls are then checked by
 * status, by output values and by the journal's text, where the order of the lines counts.
 */
#include "engine/DataLibrary.h"

#include <array>
#include <cstring>
#include <future>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "LoopbackHttpServer.h"
#include "SeededPrefix.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "engine/interfaces/EngineStatusRecord.h"
#include "engine/interfaces/ProviderStateRecord.h"
#include "engine/interfaces/SilentNotificationSinks.h"
#include "enginesim/DataLibraryControl.h"
#include "modules/Modules.h"
#include "shell/NamedPipes.h"
#include "suite/settings/Settings.h"

namespace {

using engine::DataLibrary;

// These two sinks add nothing to the silent base classes; they give the registration calls an
// object to register.
class NotificationSink final : public ZmSilentNotificationSink {};
class FirewallSink final : public ZfwSilentNotificationSink {};

// The journal and failure injection of one loaded copy of the simulated library.
class EngineControl {
 public:
  // Windows counts the loads of one file, so this handle refers to the same module as the
  // DataLibrary under test and sees its journal. It also keeps the module in memory after that
  // DataLibrary has unloaded, which lets tests read what was journaled during unloading.
  explicit EngineControl(const std::u16string& path) : module_(LoadLibraryW(path.c_str())) {}
  ~EngineControl() {
    if (module_ != nullptr) {
      FreeLibrary(module_);
    }
  }
  // A copy would release the same library reference twice.
  EngineControl(const EngineControl&) = delete;
  EngineControl& operator=(const EngineControl&) = delete;

  std::string Journal() const {
    return enginesim::ReadJournal(
        reinterpret_cast<enginesim::JournalFunction>(GetProcAddress(module_, enginesim::kJournalExport)));
  }
  void ClearJournal() const {
    reinterpret_cast<enginesim::ClearJournalFunction>(GetProcAddress(module_, enginesim::kClearJournalExport))();
  }
  void InjectFailure(const char* operation, uint32_t status) const {
    reinterpret_cast<enginesim::InjectFailureFunction>(GetProcAddress(module_, enginesim::kInjectFailureExport))(
        operation, status);
  }
  // A null password removes the stored one.
  uint32_t SetSettingsPassword(const char16_t* password) const {
    return reinterpret_cast<enginesim::SetSettingsPasswordFunction>(
        GetProcAddress(module_, enginesim::kSetSettingsPasswordExport))(password);
  }
  // A null provider sets the counts that are answered when no provider is named.
  void SetProviderCounts(const char16_t* provider, uint32_t period, uint32_t scanned, uint32_t detected) const {
    reinterpret_cast<enginesim::SetProviderCountsFunction>(
        GetProcAddress(module_, enginesim::kSetProviderCountsExport))(provider, period, scanned, detected);
  }
  void SetCounter(const char16_t* name, uint32_t period, uint32_t value) const {
    reinterpret_cast<enginesim::SetCounterFunction>(GetProcAddress(module_, enginesim::kSetCounterExport))(name, period,
                                                                                                           value);
  }
  // A null file takes the address out of the table again, and downloads of it go to the network.
  void SetServedFile(const char16_t* url, const char16_t* file) const {
    reinterpret_cast<enginesim::SetServedFileFunction>(GetProcAddress(module_, enginesim::kSetServedFileExport))(url,
                                                                                                                 file);
  }

 private:
  HMODULE module_;
};

class DataLibraryTest : public ::testing::Test {
 protected:
  // The control handle is opened before any test calls Load, so the library is already in memory
  // when library_ loads it.
  DataLibraryTest()
      : path_(prefix_.InstallDataLibrary(ZM_DATA_LIBRARY, engine::kDataLibraryFileName)), control_(path_) {}

  // Clears the journal after fetching the core, so a test can compare the whole journal with its
  // own calls and need not list the kdwGetZemro line.
  IZemroCore* LoadCore() {
    EXPECT_EQ(library_.Load(path_), 0u);
    IZemroCore* core = nullptr;
    EXPECT_EQ(library_.GetZemro(&core), 0u);
    control_.ClearJournal();
    return core;
  }

  // The order of these members matters. The path comes from installing into the prefix, and the
  // control handle needs the path. Destruction runs the other way: library_ ends its use first,
  // while the control handle still holds the module and the prefix still exists.
  enginetest::SeededPrefix prefix_;
  std::u16string path_;
  EngineControl control_;
  DataLibrary library_;
};

// A journal that gains a line between the first size question and its copy, as one written by the program's
// engine threads does.
int growingJournalCalls = 0;
// Answers the size needed including the terminator, and copies just when the text fits. The first
// call reports 10 for a nine-character journal. A second call with a buffer of 10 finds 18
// characters, copies nothing and reports 19, so the reader has to try again with more room.
uint32_t GrowingJournal(char* buffer, uint32_t size) {
  const std::string text = ++growingJournalCalls == 1 ? "A() -> 0\n" : "A() -> 0\nB() -> 0\n";
  if (buffer != nullptr && size > text.size()) {
    std::memcpy(buffer, text.c_str(), text.size() + 1);
  }
  return static_cast<uint32_t>(text.size() + 1);
}

TEST(ReadJournalTest, AJournalThatGrewWhileBeingReadIsReadAgain) {
  // The counter is global, so it is reset for the case that the test is run repeatedly in one
  // process.
  growingJournalCalls = 0;
  EXPECT_EQ(enginesim::ReadJournal(&GrowingJournal), "A() -> 0\nB() -> 0\n");
}

TEST_F(DataLibraryTest, LoadedLibraryAnswersTheThreeInterfaces) {
  ASSERT_EQ(library_.Load(path_), 0u);
  IZemroCore* core = nullptr;
  IZemroLog* log = nullptr;
  IZemroFirewall* firewall = nullptr;
  ASSERT_EQ(library_.GetZemro(&core), 0u);
  ASSERT_EQ(library_.GetLog(&log), 0u);
  ASSERT_EQ(library_.GetFirewall(&firewall), 0u);
  ASSERT_NE(core, nullptr);
  ASSERT_NE(log, nullptr);
  ASSERT_NE(firewall, nullptr);

  NotificationSink sink;
  FirewallSink firewallSink;
  EXPECT_EQ(core->RegisterNotification(&sink, 0, 0), 0u);
  EXPECT_EQ(firewall->RegisterNotification(&firewallSink), 0u);
  // No search has been opened, so the null handle is refused with 6, ERROR_INVALID_HANDLE, and the
  // refusal is journaled like a successful call.
  EXPECT_EQ(log->FindNext(nullptr), ERROR_INVALID_HANDLE);
  EXPECT_EQ(core->Disconnect(), 0u);

  // The whole journal is compared, which fixes the order of the calls as well as their text. The
  // journal is not cleared beforehand, so the three getter calls are part of it.
  EXPECT_EQ(control_.Journal(),
            "kdwGetZemro(0) -> 0\n"
            "kdwGetLog(0) -> 0\n"
            "kdwGetFirewall(0) -> 0\n"
            "RegisterNotification(sink, 0, 0) -> 0\n"
            "Firewall::RegisterNotification(sink) -> 0\n"
            "FindNext(0) -> 6\n"
            "Disconnect() -> 0\n");
}

TEST_F(DataLibraryTest, LibraryWithoutGetZemroIsRefused) {
  const std::u16string incomplete =
      prefix_.InstallDataLibrary(ZM_DATA_LIBRARY_WITHOUT_GET_ZEMRO, u"kdwDataIncomplete.dll");
  // An export that the loader requires is absent from this build of the library. Load fails as a
  // whole and leaves the object not loaded, so the later request answers ERROR_INVALID_FUNCTION
  // and the pointer stays null.
  EXPECT_EQ(library_.Load(incomplete), ERROR_PROC_NOT_FOUND);
  EXPECT_FALSE(library_.IsLoaded());
  IZemroCore* core = nullptr;
  EXPECT_EQ(library_.GetZemro(&core), ERROR_INVALID_FUNCTION);
  EXPECT_EQ(core, nullptr);
}

TEST_F(DataLibraryTest, MissingLibraryFileIsReported) {
  // Just a failure is expected here, without naming the status.
  EXPECT_NE(library_.Load(u"C:\\Program Files\\ZEMRO Software\\Zemro\\missing.dll"), 0u);
  EXPECT_FALSE(library_.IsLoaded());
}

TEST_F(DataLibraryTest, FailedFirewallLeavesTheFirewallAbsentOnce) {
  ASSERT_EQ(library_.Load(path_), 0u);
  control_.InjectFailure("kdwGetFirewall", 5);
  IZemroFirewall* firewall = nullptr;
  EXPECT_EQ(library_.GetFirewall(&firewall), 5u);
  EXPECT_EQ(firewall, nullptr);
  // The injected failure is spent on the first request. The second one succeeds, so a failed
  // request must not be remembered as a final answer.
  EXPECT_EQ(library_.GetFirewall(&firewall), 0u);
  EXPECT_NE(firewall, nullptr);
}

// The inner block destroys the DataLibrary, which unloads it. The journal then shows kdwFreeZemro
// although kdwGetZemro failed with 1722: having asked for the core is enough to require the
// closing call. The journal can still be read because control_ holds the module.
TEST_F(DataLibraryTest, CoreUseIsEndedBeforeUnloadingAlsoWhenGetZemroFailed) {
  {
    DataLibrary shortJob;
    ASSERT_EQ(shortJob.Load(path_), 0u);
    control_.InjectFailure("kdwGetZemro", 1722);
    IZemroCore* core = nullptr;
    EXPECT_EQ(shortJob.GetZemro(&core), 1722u);
  }
  EXPECT_EQ(control_.Journal(), "kdwGetZemro(0) -> 1722\nkdwFreeZemro(0) -> 0\n");
}

// The counterpart of the test before: with just the log requested, no kdwFreeZemro line may appear
// when the object is destroyed.
TEST_F(DataLibraryTest, LibraryNotAskedForTheCoreIsUnloadedWithoutFreeZemro) {
  {
    DataLibrary logOnly;
    ASSERT_EQ(logOnly.Load(path_), 0u);
    IZemroLog* log = nullptr;
    EXPECT_EQ(logOnly.GetLog(&log), 0u);
  }
  EXPECT_EQ(control_.Journal(), "kdwGetLog(0) -> 0\n");
}

TEST_F(DataLibraryTest, AJournalFileInThePrefixReceivesEveryCallAsItIsAnswered) {
  const std::u16string journalFile = std::u16string(enginetest::kDataFolder) + u"\\enginesim\\journal.txt";
  // An existing file at this path, even an empty one, is what switches on writing the journal to
  // disk, so it is created before the library is asked for anything.
  prefix_.Write(journalFile, "");
  IZemroCore* core = nullptr;
  {
    DataLibrary library;
    ASSERT_EQ(library.Load(path_), 0u);
    ASSERT_EQ(library.GetZemro(&core), 0u);
    EXPECT_EQ(core->NotifyUiStarted(0), 0u);
    // Compared while the library is still in use, to show that the lines reach the file call by
    // call and not at unloading.
    EXPECT_EQ(prefix_.Read(journalFile), control_.Journal());
  }
  // Leaving the block added the kdwFreeZemro line, so the file also covers the end of the
  // library's use.
  EXPECT_EQ(prefix_.Read(journalFile), "kdwGetZemro(0) -> 0\nNotifyUiStarted(0) -> 0\nkdwFreeZemro(0) -> 0\n");
}

TEST_F(DataLibraryTest, WithoutAJournalFileTheJournalStaysInMemory) {
  const std::u16string journalFile = std::u16string(enginetest::kDataFolder) + u"\\enginesim\\journal.txt";
  IZemroCore* core = LoadCore();
  EXPECT_EQ(core->NotifyUiStarted(0), 0u);
  EXPECT_EQ(control_.Journal(), "NotifyUiStarted(0) -> 0\n");
  // The engine does not create the file by itself; a run without it leaves the prefix as it was.
  EXPECT_FALSE(prefix_.Exists(journalFile));
}

TEST_F(DataLibraryTest, TextGetterAsksForALargerBuffer) {
  IZemroCore* core = LoadCore();
  const std::u16string url = u"zemrocfg://zemro5/Common/AccountEmail";
  ASSERT_EQ(core->SetPropertyString(url.c_str(), u"user@example.com"), 0u);

  std::array<char16_t, 64> buffer{};
  buffer.fill(u'#');
  // The text has 16 characters and needs 17 with its terminator. A buffer of 16 is therefore
  // refused and left untouched, as the filler in its first place shows, and 17 is the smallest
  // size that works.
  EXPECT_EQ(core->GetPropertyString(url.c_str(), buffer.data(), 16), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(buffer[0], u'#');
  // A null buffer of size 0 gets the same answer as one that is too small, so it is a valid way to
  // ask whether there is text.
  EXPECT_EQ(core->GetPropertyString(url.c_str(), nullptr, 0), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(core->GetPropertyString(url.c_str(), buffer.data(), 17), 0u);
  EXPECT_EQ(std::u16string(buffer.data()), u"user@example.com");
}

// One address with what reading it as text and as a number should answer. An intValue of -1 on a
// failed row means that the caller's variable was left alone.
struct PropertyRow {
  const char16_t* url;
  DWORD stringStatus;
  DWORD intStatus;
  int32_t intValue;
};

TEST_F(DataLibraryTest, SettingsAreAddressedByPropertyUrl) {
  IZemroCore* core = LoadCore();
  ASSERT_EQ(core->SetPropertyInt(u"zemrocfg://zemro5/Common/DisableIaccessible", 2), 0u);
  ASSERT_EQ(core->SetPropertyString(u"zemrocfg://zemro5/Common/VPSUpdate", u"Auto"), 0u);
  ASSERT_EQ(core->SetPropertyString(u"zemrocfg://zemro5/Common/Negative", u"-17"), 0u);

  // The rows pin these rules: numbers can also be read as text, scheme and names ignore case,
  // negative numbers are kept, and "Auto" is valid text but no number. An absent value answers
  // ERROR_FILE_NOT_FOUND, whereas an address without a value name or with another scheme answers
  // ERROR_INVALID_PARAMETER.
  const PropertyRow rows[] = {
      {u"zemrocfg://zemro5/Languages/Engine", 0, 0, 1033},  // from the seed of a fresh installation
      {u"zemrocfg://zemro5/Common/DisableIaccessible", 0, 0, 2},
      {u"ZEMROCFG://zemro5/common/disableiaccessible", 0, 0, 2},
      {u"zemrocfg://zemro5/Common/Negative", 0, 0, -17},
      {u"zemrocfg://zemro5/Common/VPSUpdate", 0, ERROR_INVALID_DATA, -1},
      {u"zemrocfg://zemro5/Common/Missing", ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND, -1},
      {u"zemrocfg://zemro5/Common", ERROR_INVALID_PARAMETER, ERROR_INVALID_PARAMETER, -1},
      {u"http://zemro5/Common/VPSUpdate", ERROR_INVALID_PARAMETER, ERROR_INVALID_PARAMETER, -1},
  };
  for (const PropertyRow& row : rows) {
    std::array<char16_t, 256> text{};
    EXPECT_EQ(core->GetPropertyString(row.url, text.data(), text.size()), row.stringStatus);
    // Starts at -1 in each round, so a value left by the row before cannot pass for this row's.
    int32_t value = -1;
    EXPECT_EQ(core->GetPropertyInt(row.url, &value), row.intStatus);
    EXPECT_EQ(value, row.intValue);
  }
}

// Checks both directions: a value written by the engine is read by the settings library, and one
// written by the settings library is read by the engine. Many tests below depend on this to set
// engine state from outside.
TEST_F(DataLibraryTest, TheEngineAndTheSettingsLibraryShareOneStore) {
  IZemroCore* core = LoadCore();
  ASSERT_EQ(core->SetPropertyString(u"zemrocfg://zemro5/Common/IPMv2Domain", u"https://ipm.example/api/"), 0u);
  std::array<char16_t, 64> text{};
  EXPECT_EQ(kdw::settings::GetProperty(2, u"Common", u"IPMv2Domain", u"", text.data(), text.size()), 0u);
  EXPECT_EQ(std::u16string(text.data()), u"https://ipm.example/api/");

  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/Firewall/Enabled", 0), 0u);
  // Starts at 1 so that the expected 0 must really have been read.
  int32_t enabled = 1;
  EXPECT_EQ(core->GetPropertyInt(u"zemrocfg://zemro5/Firewall/Enabled", &enabled), 0u);
  EXPECT_EQ(enabled, 0);
}

TEST_F(DataLibraryTest, CallsAreJournalledAndInjectedFailuresAnswerOnce) {
  IZemroCore* core = LoadCore();
  control_.InjectFailure("SetPropertyString", 5);
  // An injected failure replaces the operation and does not just change its answer: nothing is
  // written, so the read that follows finds no value. The identical call afterwards succeeds, as
  // the failure counts for one call.
  EXPECT_EQ(core->SetPropertyString(u"zemrocfg://zemro5/Common/VPSUpdate", u"Manual"), 5u);
  std::array<char16_t, 16> text{};
  EXPECT_EQ(core->GetPropertyString(u"zemrocfg://zemro5/Common/VPSUpdate", text.data(), text.size()),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(core->SetPropertyString(u"zemrocfg://zemro5/Common/VPSUpdate", u"Manual"), 0u);
  EXPECT_EQ(control_.Journal(),
            "SetPropertyString(zemrocfg://zemro5/Common/VPSUpdate, Manual) -> 5\n"
            "GetPropertyString(zemrocfg://zemro5/Common/VPSUpdate, 16) -> 2\n"
            "SetPropertyString(zemrocfg://zemro5/Common/VPSUpdate, Manual) -> 0\n");
}

// The task forms put the task's GUID in place of ***TaskGUID***, and the provider forms put the
// shield's name in place of ***ProviderINI***. The test writes through these forms and reads some
// values back through plain addresses, which shows where they are really stored.
TEST_F(DataLibraryTest, TaskAndProviderFormsResolveTheirMarkers) {
  IZemroCore* core = LoadCore();
  const char16_t* task = u"{8a9b0c1d-2e3f-4a5b-8c7d-9e0f1a2b3c4d}";
  ASSERT_EQ(core->SetTaskPropertyString(task, u"zemrocfg://zemro5/***TaskGUID***/ScanType", u"Quick"), 0u);
  ASSERT_EQ(core->SetTaskPropertyInt(task, u"zemrocfg://zemro5/***TaskGUID***/ScanFullFiles", 1), 0u);
  ASSERT_EQ(core->SetProviderPropertyInt(u"WebShield", u"zemrocfg://***ProviderINI***/Common/ScanPUP", 1), 0u);
  ASSERT_EQ(core->SetProviderPropertyString(u"EmailShield", u"zemrocfg://***ProviderINI***/Common/Name", u"m"), 0u);

  std::array<char16_t, 32> text{};
  ASSERT_EQ(core->GetTaskPropertyString(task, u"zemrocfg://zemro5/***TaskGUID***/ScanType", text.data(), 32), 0u);
  EXPECT_EQ(std::u16string(text.data()), u"Quick");
  // The address with the GUID written out reaches the value that was stored through the marker.
  EXPECT_EQ(
      core->GetPropertyString(u"zemrocfg://zemro5/{8a9b0c1d-2e3f-4a5b-8c7d-9e0f1a2b3c4d}/ScanType", text.data(), 32),
      0u);
  // "Quick" has five characters, so a buffer of five lacks room for the terminator.
  EXPECT_EQ(core->GetTaskPropertyString(task, u"zemrocfg://zemro5/***TaskGUID***/ScanType", text.data(), 5),
            ERROR_INSUFFICIENT_BUFFER);
  int32_t value = -1;
  EXPECT_EQ(core->GetTaskPropertyInt(task, u"zemrocfg://zemro5/***TaskGUID***/ScanFullFiles", &value), 0u);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(kdw::settings::GetProperty(u"zemrocfg://WebShield/Common/ScanPUP", &value), 0u);
  EXPECT_EQ(value, 1);
  value = -1;
  // ScanPUP was set for another shield. Each shield's settings are separate, so this read finds
  // nothing and leaves -1 in place.
  EXPECT_EQ(core->GetProviderPropertyInt(u"FileSystemShield", u"zemrocfg://***ProviderINI***/Common/ScanPUP", &value),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(value, -1);
  ASSERT_EQ(
      core->GetProviderPropertyString(u"EmailShield", u"zemrocfg://***ProviderINI***/Common/Name", text.data(), 32),
      0u);
  EXPECT_EQ(std::u16string(text.data()), u"m");
  EXPECT_NE(control_.Journal().find("SetProviderPropertyInt(WebShield, zemrocfg://***ProviderINI***/Common/ScanPUP, 1)"
                                    " -> 0\n"),
            std::string::npos);
}

TEST_F(DataLibraryTest, StatusRecordAndEditionComeFromTheEnginesStore) {
  IZemroCore* core = LoadCore();
  EngineStatusRecord record{};
  auto* bytes = reinterpret_cast<BYTE*>(&record);
  ASSERT_EQ(core->GetStatus(bytes, sizeof record), 0u);
  // The version word holds 9 in its top byte and 2013 in its low part, which makes 0x090007DD.
  EXPECT_EQ(record.version, (9u << 24) | 2013u);  // a fresh installation of 9.0.2013
  EXPECT_EQ(record.flags & kStatusServiceStopped, 0u);
  EXPECT_EQ(record.state, kStatusGreen);
  DWORD known = 0;
  // This word is copied out of the raw bytes at its offset, as the test has no named field for it.
  std::memcpy(&known, bytes + kStatusStateKnownOffset, sizeof known);
  EXPECT_NE(known, 0u);
  EXPECT_EQ(core->GetEdition(), 1);  // as the seed's setup.ini names it

  // The engine reads these values when it is asked, so changing them in the store is enough and no
  // reload is needed.
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/ServiceStopped", 1), 0u);
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/Edition", 12), 0u);
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/OverallState", 3), 0u);
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/StateKnown", 0), 0u);
  // Cleared first, so the values of the first reading cannot satisfy the checks of the second.
  record = {};
  ASSERT_EQ(core->GetStatus(bytes, sizeof record), 0u);
  EXPECT_EQ(record.flags & kStatusServiceStopped, kStatusServiceStopped);
  EXPECT_EQ(record.state, kStatusGray);
  std::memcpy(&known, bytes + kStatusStateKnownOffset, sizeof known);
  EXPECT_EQ(known, 0u);
  EXPECT_EQ(core->GetEdition(), 12);
  // The record takes 1360 bytes, and a size of 1000 is refused instead of being filled in part.
  EXPECT_EQ(core->GetStatus(bytes, 1000), ERROR_INVALID_PARAMETER);

  DWORD word = 0;

  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/TunnelixConnection", 3), 0u);
  std::array<BYTE, kTunnelixStatusRecordSize> vpn{};
  ASSERT_EQ(core->GetTunnelixStatus(vpn.data(), vpn.size()), 0u);
  DWORD connection = 0;
  // The connection state is the first word of this record, and the 3 set in the store comes back
  // unchanged.
  std::memcpy(&connection, vpn.data(), sizeof connection);
  EXPECT_EQ(connection, 3u);
  std::memcpy(&word, vpn.data() + kTunnelixWordOffset, sizeof word);
  EXPECT_EQ(word, 0u);
  EXPECT_EQ(control_.Journal(),
            "GetStatus(1360) -> 0\nGetEdition() -> 1\nGetStatus(1360) -> 0\nGetEdition() -> 12\n"
            "GetStatus(1000) -> 87\nGetTunnelixStatus(1488) -> 0\n");
  // The tick is 0 until the store holds one, and then the stored number is answered as it is.
  EXPECT_EQ(core->GetStateChangeTick(), 0u);
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/StateChangeTick", 4200), 0u);
  EXPECT_EQ(core->GetStateChangeTick(), 4200u);
}

TEST_F(DataLibraryTest, LifecycleCallsAreJournalled) {
  IZemroCore* core = LoadCore();
  // The arguments differ in type on purpose: texts, a process number and, further down, a negative
  // number. The journal has to show each of them readably, with -1 printed as signed.
  EXPECT_EQ(core->RegisterUiSession(u"WinSta0", u"Default", 4242, u"zemroui.exe /nogui"), 0u);
  EXPECT_EQ(core->NotifyUiStarted(0), 0u);
  EXPECT_EQ(core->ReportUiLibraryMismatch(), 0u);
  EXPECT_EQ(core->NotifyLanguageLoaded(), 0u);
  EXPECT_EQ(core->ReloadLanguage(), 0u);
  EXPECT_EQ(core->HandleDesktopGadget(1), 0u);
  EXPECT_EQ(core->BeginPropertyUpdate(-1), 0u);
  EXPECT_EQ(core->EndPropertyUpdate(), 0u);
  EXPECT_EQ(control_.Journal(),
            "RegisterUiSession(WinSta0, Default, 4242, zemroui.exe /nogui) -> 0\n"
            "NotifyUiStarted(0) -> 0\n"
            "ReportUiLibraryMismatch() -> 0\n"
            "NotifyLanguageLoaded() -> 0\n"
            "ReloadLanguage() -> 0\n"
            "HandleDesktopGadget(1) -> 0\n"
            "BeginPropertyUpdate(-1) -> 0\n"
            "EndPropertyUpdate() -> 0\n");
}

TEST_F(DataLibraryTest, ActionsOfTheApplicationCommandsAreJournalled) {
  IZemroCore* core = LoadCore();
  EXPECT_EQ(core->DisconnectTunnelix(), 0u);
  EXPECT_EQ(core->UnmountSandboxStorage(0), 0u);
  EXPECT_EQ(core->StopHomeNetworkScan(), 0u);
  EXPECT_EQ(core->FixSystemTime(), 0u);
  EXPECT_EQ(core->StartSkipfastScan(), 0u);
  EXPECT_EQ(core->CreateSkipfastHdd(), 0u);
  // These actions have no result to look at other than their status, so the journal is what proves
  // that each call reached its own operation.
  EXPECT_EQ(control_.Journal(),
            "DisconnectTunnelix() -> 0\nUnmountSandboxStorage(0) -> 0\nStopHomeNetworkScan() -> 0\n"
            "FixSystemTime() -> 0\nStartSkipfastScan() -> 0\nCreateSkipfastHdd() -> 0\n");
}

// Most callers report a use without a text; only a length without its text is refused.
TEST_F(DataLibraryTest, AFeatureUseIsReportedWithOrWithoutItsText) {
  IZemroCore* core = LoadCore();
  EXPECT_EQ(core->ReportFeatureUsage(13, nullptr, 0), 0u);
  EXPECT_EQ(core->ReportFeatureUsage(1, "type:1", 6), 0u);
  // "type:1" has six characters, so the length 6 was right for the call before. Here the same
  // length comes with a null text, and the answer is 87, ERROR_INVALID_PARAMETER.
  EXPECT_EQ(core->ReportFeatureUsage(2, nullptr, 6), 87u);
  EXPECT_EQ(control_.Journal(),
            "ReportFeatureUsage(13, (null), 0) -> 0\nReportFeatureUsage(1, type:1, 6) -> 0\n"
            "ReportFeatureUsage(2, (null), 6) -> 87\n");
}

TEST_F(DataLibraryTest, TheSoundPackAndTheSandboxSizeComeFromTheStore) {
  IZemroCore* core = LoadCore();
  EXPECT_FALSE(core->IsSoundInstalled());
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/SoundInstalled", 1), 0u);
  EXPECT_TRUE(core->IsSoundInstalled());
  // Deleting the pack changes the stored state, so the next query answers false without the test
  // touching the store.
  EXPECT_EQ(core->DeleteSoundPack(), 0u);
  EXPECT_FALSE(core->IsSoundInstalled());

  // Starts at 99, so the 0 that follows must have been written by the call. It is the size
  // answered while the store has no value.
  DWORD size = 99;
  EXPECT_EQ(core->GetSandboxSize(0, &size), 0u);
  EXPECT_EQ(size, 0u);
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/SandboxSize", 512), 0u);
  EXPECT_EQ(core->GetSandboxSize(0, &size), 0u);
  EXPECT_EQ(size, 512u);
  EXPECT_EQ(core->GetSandboxSize(0, nullptr), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_NE(control_.Journal().find("IsSoundInstalled() -> 1\nDeleteSoundPack() -> 0\nIsSoundInstalled() -> 0\n"),
            std::string::npos)
      << control_.Journal();
}

TEST_F(DataLibraryTest, UiStringsRoundTripAndAskForLargerBuffers) {
  IZemroCore* core = LoadCore();
  // The text has 17 characters. A buffer of 17 is refused with its filler intact, and 18, which
  // adds the terminator, is accepted.
  ASSERT_EQ(core->SetUIString(u"Combobox_FW_addresses", u"10.0.0.1;host.lan"), 0u);
  std::array<char16_t, 32> text{};
  text.fill(u'#');
  EXPECT_EQ(core->GetUIString(u"Combobox_FW_addresses", text.data(), 17), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(text[0], u'#');
  EXPECT_EQ(core->GetUIString(u"Combobox_FW_addresses", text.data(), 18), 0u);
  EXPECT_EQ(std::u16string(text.data()), u"10.0.0.1;host.lan");
  EXPECT_EQ(core->GetUIString(u"Combobox_other", text.data(), text.size()), ERROR_FILE_NOT_FOUND);
}

TEST_F(DataLibraryTest, InstalledComponentsAndUpdateStateComeFromTheStore) {
  IZemroCore* core = LoadCore();
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/Components/zis_cmp_vpn", 7), 0u);
  int32_t extra = -1;
  // This component comes from the seeded installation and not from the test, and its extra value
  // is 0.
  EXPECT_TRUE(core->GetComponentState(u"zis_shl_fil", &extra));
  EXPECT_EQ(extra, 0);
  EXPECT_TRUE(core->GetComponentState(u"zis_cmp_vpn", &extra));
  EXPECT_EQ(extra, 7);
  extra = -1;
  // For a component that is not installed the answer is false and the caller's variable keeps its
  // value.
  EXPECT_FALSE(core->GetComponentState(u"zis_cmp_sandbox", &extra));
  EXPECT_EQ(extra, -1);
  // The extra value is optional; a null pointer asks just whether the component is there.
  EXPECT_TRUE(core->GetComponentState(u"zis_shl_web", nullptr));
  EXPECT_TRUE(core->IsProgramUpToDate(0));
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/UpToDate", 0), 0u);
  EXPECT_FALSE(core->IsProgramUpToDate(0));
}

TEST_F(DataLibraryTest, SettingsPasswordIsKeptOnlyAsASaltedHash) {
  IZemroCore* core = LoadCore();
  EXPECT_EQ(core->IsPasswordSet(), 1) << "1 answers that no password is stored";
  // With no password stored, even the empty text does not match.
  EXPECT_FALSE(core->CheckPassword(u""));
  ASSERT_EQ(control_.SetSettingsPassword(u"s3cret-\u00E9"), 0u);
  EXPECT_EQ(core->IsPasswordSet(), 0) << "0 answers that a password is stored";
  EXPECT_TRUE(core->CheckPassword(u"s3cret-\u00E9"));
  // The plain e differs from the accented one, so the comparison must not simplify characters.
  EXPECT_FALSE(core->CheckPassword(u"s3cret-e"));
  EXPECT_FALSE(core->CheckPassword(nullptr));
  // Reads the store's file as raw text. The password must not appear in it, and the journal line
  // shows *** in its place.
  const std::string store = prefix_.Read(std::u16string(enginetest::kDataFolder) + u"\\enginesim\\settings.ini");
  EXPECT_EQ(store.find("s3cret"), std::string::npos);
  EXPECT_EQ(control_.Journal().find("s3cret"), std::string::npos);
  EXPECT_NE(control_.Journal().find("CheckPassword(***) -> 1\n"), std::string::npos);
  ASSERT_EQ(control_.SetSettingsPassword(nullptr), 0u);
  EXPECT_EQ(core->IsPasswordSet(), 1);
}

TEST_F(DataLibraryTest, ThePasswordPropertySetsTheSettingsPasswordAndIsNeverJournalledOrStoredInTheClear) {
  IZemroCore* core = LoadCore();
  // This address is treated differently from other settings: writing to it sets the settings
  // password, in the same way as the control export does. CheckPassword then accepts the text.
  ASSERT_EQ(core->SetPropertyString(u"zemrocfg://zemro5/Common/Password", u"typed-s3cret"), 0u);
  EXPECT_EQ(core->IsPasswordSet(), 0);
  EXPECT_TRUE(core->CheckPassword(u"typed-s3cret"));
  EXPECT_NE(control_.Journal().find("SetPropertyString(zemrocfg://zemro5/Common/Password, ***) -> 0\n"),
            std::string::npos)
      << control_.Journal();
  // Searches for a part of the password, so a shortened copy of it in the journal or the store
  // would be found as well.
  EXPECT_EQ(control_.Journal().find("s3cret"), std::string::npos);
  const std::string store = prefix_.Read(std::u16string(enginetest::kDataFolder) + u"\\enginesim\\settings.ini");
  EXPECT_EQ(store.find("s3cret"), std::string::npos);
  ASSERT_EQ(core->SetPropertyString(u"zemrocfg://zemro5/Common/Password", u""), 0u);
  EXPECT_EQ(core->IsPasswordSet(), 1) << "the empty text removes it";
}

TEST_F(DataLibraryTest, ProxySettingsRoundTripWithThePasswordHiddenFromTheJournal) {
  IZemroCore* core = LoadCore();
  // The numbers start at 9, so the zeros of a configuration that was never set must have been
  // written by the call.
  DWORD mode = 9;
  DWORD authentication = 9;
  DWORD port = 9;
  std::array<char16_t, 260> address{};
  std::array<char16_t, 260> user{};
  std::array<char16_t, 260> password{};
  ASSERT_EQ(core->GetProxySettings(&mode, &authentication, &port, address.data(), 260, user.data(), 260,
                                   password.data(), 260),
            0u);
  EXPECT_EQ(std::make_tuple(mode, authentication, port), std::make_tuple(0u, 0u, 0u)) << "never set: all empty";
  EXPECT_EQ(std::u16string(address.data()), u"");
  ASSERT_EQ(core->SetProxySettings(2, 1, 3128, u"gate.lan", u"me", u"pr0xy-pw"), 0u);
  ASSERT_EQ(core->GetProxySettings(&mode, &authentication, &port, address.data(), 260, user.data(), 260,
                                   password.data(), 260),
            0u);
  EXPECT_EQ(std::make_tuple(mode, authentication, port), std::make_tuple(2u, 1u, 3128u));
  EXPECT_EQ(std::u16string(address.data()), u"gate.lan");
  EXPECT_EQ(std::u16string(user.data()), u"me");
  EXPECT_EQ(std::u16string(password.data()), u"pr0xy-pw");
  // "gate.lan" has eight characters and needs nine with the terminator. One text buffer that is
  // too small makes the whole call fail, even though the other two have room.
  EXPECT_EQ(
      core->GetProxySettings(&mode, &authentication, &port, address.data(), 8, user.data(), 260, password.data(), 260),
      static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // A null address is refused, although the user and password are given as empty texts.
  EXPECT_EQ(core->SetProxySettings(0, 0, 0, nullptr, u"", u""), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_NE(control_.Journal().find("SetProxySettings(2, 1, 3128, gate.lan, me, ***) -> 0\n"), std::string::npos)
      << control_.Journal();
  // The proxy password can be read back by a caller, as checked above, but must not be seen in the
  // journal.
  EXPECT_EQ(control_.Journal().find("pr0xy-pw"), std::string::npos);
}

TEST_F(DataLibraryTest, BootTimeScanAndTheCleanUpIntervalAnswerFromTheStore) {
  IZemroCore* core = LoadCore();
  // 604800 seconds are 7 times 86400. The three days stored next come back as 259200.
  EXPECT_EQ(core->GetDustRangerDefaultScanInterval(), 604800u) << "a week unless set";
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/DustRangerDefaultInterval", 86400 * 3), 0u);
  EXPECT_EQ(core->GetDustRangerDefaultScanInterval(), 259200u);
  EXPECT_FALSE(core->IsBootTimeScanScheduled());
  EXPECT_EQ(core->ScheduleBootTimeScan(TRUE), 0u);
  EXPECT_TRUE(core->IsBootTimeScanScheduled());
  EXPECT_EQ(core->ScheduleBootTimeScan(FALSE), 0u);
  EXPECT_FALSE(core->IsBootTimeScanScheduled());
  EXPECT_NE(control_.Journal().find("ScheduleBootTimeScan(1) -> 0\nIsBootTimeScanScheduled() -> 1\n"),
            std::string::npos)
      << control_.Journal();
}

TEST_F(DataLibraryTest, TasksAreEnumeratedUntilNoMoreItemsAndStartOnce) {
  IZemroCore* core = LoadCore();
  const char16_t* quick = u"{93876F24-B4F5-4dbc-97B9-762CD8066719}";
  ASSERT_EQ(
      kdw::settings::SetProperty(u"zemrocfg://enginesim/State/ScanTasks",
                                 u"{93876F24-B4F5-4dbc-97B9-762CD8066719};{00000000-0000-4000-8000-000000000001}"),
      0u);
  HANDLE find = nullptr;
  std::array<char16_t, 260> guid{};
  // The first call opens the search and already delivers the first GUID, so a caller must use that
  // result before asking for the next one.
  ASSERT_EQ(core->FindFirstTask(&find, guid.data(), guid.size()), 0u);
  EXPECT_EQ(std::u16string(guid.data()), quick);
  ASSERT_EQ(core->FindNextTask(find, guid.data(), guid.size()), 0u);
  EXPECT_EQ(std::u16string(guid.data()), u"{00000000-0000-4000-8000-000000000001}");
  // Reaching the end does not close the search. The handle stays valid until FindTaskClose, and
  // after that both calls refuse it.
  EXPECT_EQ(core->FindNextTask(find, guid.data(), guid.size()), ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(core->FindTaskClose(find), 0u);
  EXPECT_EQ(core->FindNextTask(find, guid.data(), guid.size()), ERROR_INVALID_HANDLE);
  EXPECT_EQ(core->FindTaskClose(find), ERROR_INVALID_HANDLE);

  EXPECT_EQ(core->StartTask(quick, 0), 0u);
  // The task is still running, so a second start is refused. StopTask makes it possible to start
  // it again, and a GUID that is not in the list is not found.
  EXPECT_EQ(core->StartTask(quick, 0), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(core->StopTask(quick, 0), 0u);
  EXPECT_EQ(core->StartTask(quick, 0), 0u);
  EXPECT_EQ(core->StartTask(u"{ffffffff-0000-4000-8000-000000000000}", 0), ERROR_FILE_NOT_FOUND);

  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/ScanTasks", u""), 0u);
  // An empty list answers ERROR_NO_MORE_ITEMS at once but still opens a search, so the handle has
  // to be closed here too.
  EXPECT_EQ(core->FindFirstTask(&find, guid.data(), guid.size()), ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(core->FindTaskClose(find), 0u);
}

TEST_F(DataLibraryTest, ATasksSessionIsItsLastRunFilledAtEachStep) {
  IZemroCore* core = LoadCore();
  IZemroLog* log = nullptr;
  ASSERT_EQ(library_.GetLog(&log), 0u);
  const char16_t* second = u"{00000000-0000-4000-8000-000000000002}";
  ASSERT_EQ(
      kdw::settings::SetProperty(u"zemrocfg://enginesim/State/ScanTasks",
                                 u"{00000000-0000-4000-8000-000000000001};{00000000-0000-4000-8000-000000000002}"),
      0u);
  // Reads the task's sessions as (id, state) pairs; the fields keep their values until a step fills them.
  const auto sessions = [&](LPCWSTR task, DWORD& status) {
    // The fields start with values that a session does not have, which makes it visible whether a
    // step has filled them.
    int32_t id = -1;
    int32_t state = -1;
    int64_t infected = -1;
    std::array<char16_t, 16> text{u'x'};
    HANDLE find = nullptr;
    std::vector<std::pair<int32_t, int32_t>> read;
    // The addresses of the result variables are handed over once, at opening, and the later
    // FindNext calls write through them. The variables must therefore live until FindClose. Fields
    // of no interest are passed as null.
    status =
        log->FindFirstTaskSessionEx(&id, nullptr, task, 260, nullptr, nullptr, nullptr, &infected, nullptr, nullptr,
                                    &state, nullptr, nullptr, text.data(), text.size(), 0, &find, 0, 0, 0, 0);
    // A failed opening leaves no search to step through or close.
    if (status != 0) {
      return read;
    }
    EXPECT_EQ(id, -1) << "opening fills nothing";
    while (log->FindNext(find) == 0) {
      read.emplace_back(id, state);
      EXPECT_EQ(infected, 0);
      EXPECT_EQ(text[0], u'\0');
    }
    // Asking again past the end gives ERROR_NO_MORE_ITEMS, which tells a normal end apart from an
    // error that would also have ended the loop.
    EXPECT_EQ(log->FindNext(find), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(log->FindClose(find), 0u);
    EXPECT_EQ(log->FindClose(find), ERROR_INVALID_HANDLE);
    return read;
  };
  using Sessions = std::vector<std::pair<int32_t, int32_t>>;
  DWORD status = 1;
  EXPECT_EQ(sessions(second, status), Sessions{}) << "never started";
  EXPECT_EQ(status, 0u);
  ASSERT_EQ(core->StartTask(second, 0), 0u);
  // The session has id 2 and state 1 while the task runs. After StopTask the same id comes back
  // with state 4, so there is one session per task that changes and not a new one for the stop.
  EXPECT_EQ(sessions(second, status), (Sessions{{2, 1}})) << "running";
  ASSERT_EQ(core->StopTask(second, 0), 0u);
  control_.ClearJournal();
  EXPECT_EQ(sessions(second, status), (Sessions{{2, 4}})) << "canceled";
  EXPECT_NE(control_.Journal().find("FindFirstTaskSessionEx({00000000-0000-4000-8000-000000000002}, 260) -> 0\n"),
            std::string::npos)
      << control_.Journal();
  // The returned list is ignored because a task that is not in the store fails at opening; the
  // status is what counts.
  sessions(u"{ffffffff-0000-4000-8000-000000000000}", status);
  EXPECT_EQ(status, ERROR_FILE_NOT_FOUND);
}

TEST_F(DataLibraryTest, ProvidersAreKeptPerShieldWithTheirListsAndState) {
  IZemroCore* core = LoadCore();
  IZemroProvider* antiSpam = core->GetProvider(u"AntiSpamShield");
  ASSERT_NE(antiSpam, nullptr);
  // Asking twice gives the same object, so a caller can compare providers by pointer. A name the
  // engine does not know gives null.
  EXPECT_EQ(core->GetProvider(u"AntiSpamShield"), antiSpam);
  EXPECT_EQ(core->GetProvider(u"SharePointShield"), nullptr);

  // The text starts filled to show that a list that was never set empties it and does not leave
  // old content behind.
  std::u16string list = u"left over";
  EXPECT_EQ(antiSpam->GetList(2, list), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(list, u"");
  ASSERT_EQ(antiSpam->SetList(2, 5, u"a@example.com;b@example.com"), 0u);
  EXPECT_EQ(antiSpam->GetList(2, list), 0u);
  EXPECT_EQ(list, u"a@example.com;b@example.com");
  // Lists are kept by their number: list 2 now has text, and list 1 is still not found.
  EXPECT_EQ(antiSpam->GetList(1, list), ERROR_FILE_NOT_FOUND);

  ProviderStateRecord record{};
  // Starts at 9, so the 3 of a running shield must have been written by the call.
  record.state = 9;
  EXPECT_EQ(antiSpam->GetState(&record), 0u);
  EXPECT_EQ(record.state, 3u);
  EXPECT_EQ(QueryFirstStatusWord(antiSpam), 3u);
  // The helper accepts a null provider and answers 0, the same word as for a shield that is not
  // running.
  EXPECT_EQ(QueryFirstStatusWord(nullptr), 0u);
  // The provider object was obtained earlier, yet it follows the store: the new state is answered
  // without fetching the provider again.
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/Providers/AntiSpamShield", 0), 0u);
  EXPECT_EQ(antiSpam->GetState(&record), 0u);
  EXPECT_EQ(record.state, 0u);
  EXPECT_EQ(antiSpam->GetState(nullptr), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(antiSpam->ReloadSettings(), 0u);
  EXPECT_NE(control_.Journal().find("GetProvider(SharePointShield) -> 2\n"
                                    "Provider(AntiSpamShield)::GetList(2) -> 2\n"),
            std::string::npos);
  EXPECT_NE(control_.Journal().find("Provider(AntiSpamShield)::ReloadSettings() -> 0\n"), std::string::npos);
}

// Each shield's own operation hands out the provider GetProvider gives for its name, and null for a shield the
// engine lacks.
TEST_F(DataLibraryTest, ShieldOperationsHandOutTheNamedProviders) {
  IZemroCore* core = LoadCore();
  using Getter = IZemroProvider* (IZemroCore::*)();
  // Pairs each getter with the name it stands for, as pointers to member functions, so one loop
  // can compare them with GetProvider.
  const struct {
    Getter getter;
    const char16_t* name;
  } shields[] = {
      {&IZemroCore::GetEmailShield, u"EmailShield"},       {&IZemroCore::GetFileSystemShield, u"FileSystemShield"},
      {&IZemroCore::GetWebShield, u"WebShield"},           {&IZemroCore::GetAntiSpamShield, u"AntiSpamShield"},
      {&IZemroCore::GetBehaviorShield, u"BehaviorShield"}, {&IZemroCore::GetSharepointShield, u"SharepointShield"},
      {&IZemroCore::GetExchangeShield, u"ExchangeShield"}, {&IZemroCore::GetZuzuvuRudOzavuv, u"ZuzuvuRudOzavuv"}};
  // This shield's entry is put in the store before the loop, so the engine has it and its getter
  // gives a provider.
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/Providers/ZuzuvuRudOzavuv", 3), 0u);
  for (const auto& shield : shields) {
    SCOPED_TRACE(crt::Utf16ToUtf8(shield.name));
    IZemroProvider* own = (core->*shield.getter)();
    EXPECT_EQ(own, core->GetProvider(shield.name));
  }
  // The comparison in the loop would also hold if both sides were null, so one shield that exists
  // and one that does not are checked by themselves.
  EXPECT_NE(core->GetZuzuvuRudOzavuv(), nullptr);
  EXPECT_EQ(core->GetBehaviorShield(), nullptr);
  EXPECT_NE(control_.Journal().find("GetWebShield() -> 0\nGetProvider(WebShield) -> 0\n"), std::string::npos);
  EXPECT_NE(control_.Journal().find("GetBehaviorShield() -> 2\n"), std::string::npos);
}

TEST_F(DataLibraryTest, AStoppedProviderIsInactiveUnlessTheEngineRefuses) {
  IZemroCore* core = LoadCore();
  IZemroProvider* web = core->GetWebShield();
  ASSERT_NE(web, nullptr);
  ASSERT_EQ(web->Start(), 0u);
  control_.InjectFailure("Provider(WebShield)::Stop", 160);

  // The refused stop returns the injected status and leaves the shield running, with the state
  // word still 3. The second stop is carried out and turns the word to 0.
  EXPECT_EQ(web->Stop(), 160u);
  EXPECT_EQ(QueryFirstStatusWord(web), 3u);
  EXPECT_EQ(web->Stop(), 0u);
  EXPECT_EQ(QueryFirstStatusWord(web), 0u);
}

// The protection words of the status record and the program's notification follow the shields.
class CountingSink final : public ZmSilentNotificationSink {
 public:
  // Counts the announcements, so a test can tell one per change from none or several.
  DWORD OnComponentsChanged() override {
    ++changes;
    return 0;
  }
  int changes = 0;
};

// The first two words of the status record, the overall state and the flags.
struct Protection {
  DWORD overall;
  DWORD flags;
};

// Reads the record as raw bytes of the full 1360, the size GetStatus accepts, and copies the words
// at offsets 0 and 4.
Protection ReadProtection(IZemroCore& core) {
  std::array<BYTE, 1360> record{};
  EXPECT_EQ(core.GetStatus(record.data(), static_cast<DWORD>(record.size())), 0u);
  Protection protection{};
  std::memcpy(&protection.overall, record.data(), sizeof protection.overall);
  std::memcpy(&protection.flags, record.data() + 4, sizeof protection.flags);
  return protection;
}

TEST_F(DataLibraryTest, StoppedShieldsTurnTheStatusAndAreAnnounced) {
  IZemroCore* core = LoadCore();
  CountingSink sink;
  ASSERT_EQ(core->RegisterNotification(&sink, 0, 0), 0u);
  // Kept so that the flags can be compared at the end, once all shields have been stopped and
  // started again.
  const Protection before = ReadProtection(*core);
  EXPECT_EQ(before.overall, 0u);

  ASSERT_EQ(core->GetWebShield()->Stop(), 0u);
  const Protection one = ReadProtection(*core);
  EXPECT_EQ(sink.changes, 1);
  EXPECT_EQ(one.overall, 1u) << "some protection is not running";
  // The mask picks bits 16 to 27 and bit 0. Just bit 18 may be set among them, so no other shield
  // is shown as stopped and the bit for no protection is still clear.
  EXPECT_EQ(one.flags & 0x0FFF0001u, 0x00040000u) << "the web shield's own flag";

  for (const char16_t* name : {u"FileSystemShield", u"EmailShield", u"AntiSpamShield"}) {
    ASSERT_EQ(core->GetProvider(name)->Stop(), 0u);
  }
  // With all four shields stopped, the overall state goes from 1 to 2 and bit 0 of the flags is
  // set.
  EXPECT_EQ(ReadProtection(*core).overall, 2u) << "not protected";
  EXPECT_EQ(ReadProtection(*core).flags & 0x1u, 0x1u);

  control_.InjectFailure("Provider(WebShield)::Start", 5);
  EXPECT_EQ(core->GetWebShield()->Start(), 5u);
  // One announcement came from stopping the web shield and three from the others. The refused
  // start adds none, so the count stays at 4, and the four starts below bring it to 8.
  EXPECT_EQ(sink.changes, 4) << "a refused start changes nothing";
  for (const char16_t* name : {u"FileSystemShield", u"EmailShield", u"AntiSpamShield", u"WebShield"}) {
    ASSERT_EQ(core->GetProvider(name)->Start(), 0u);
  }
  EXPECT_EQ(sink.changes, 8);
  EXPECT_EQ(ReadProtection(*core).overall, 0u);
  EXPECT_EQ(ReadProtection(*core).flags, before.flags);
  // Ends the connection while the sink still exists. The sink is a local and is destroyed before
  // the fixture unloads the library.
  core->Disconnect();
}

TEST_F(DataLibraryTest, SilentModeAndSignalledEventsAreKept) {
  IZemroCore* core = LoadCore();
  EXPECT_EQ(core->SetSilentMode(1), 0u);
  EXPECT_EQ(core->IsSilentMode(), 1u);
  EXPECT_EQ(core->SetSilentMode(0), 0u);
  EXPECT_EQ(core->IsSilentMode(), 0u);
  EXPECT_EQ(core->SignalEvent(0x40027, 1), 0u);

  EXPECT_NE(control_.Journal().find("SignalEvent(0x40027, 1) -> 0\n"), std::string::npos);
  // The event is stored under its number in hexadecimal without the 0x, so 0x40027 is found as
  // 40027. The stored value is the second argument of SignalEvent.
  int32_t signalled = 0;
  EXPECT_EQ(kdw::settings::GetProperty(u"zemrocfg://enginesim/SignalledEvents/40027", &signalled), 0u);
  EXPECT_EQ(signalled, 1);
}

TEST_F(DataLibraryTest, FirewallStateFollowsItsSwitchUnlessATestPinsIt) {
  ASSERT_EQ(library_.Load(path_), 0u);
  IZemroFirewall* firewall = nullptr;
  ASSERT_EQ(library_.GetFirewall(&firewall), 0u);

  // The state is 3 while the firewall is switched on and 1 while it is off. A FirewallState value
  // in the store overrides the switch: the firewall is on again at that point, yet the answer is
  // 2.
  EXPECT_EQ(firewall->GetState(), 3u);
  EXPECT_EQ(firewall->Disable(1), 0u);
  EXPECT_EQ(firewall->IsEnabled(), 0);
  EXPECT_EQ(firewall->GetState(), 1u);
  EXPECT_EQ(firewall->Enable(1), 0u);
  EXPECT_EQ(firewall->GetState(), 3u);
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/FirewallState", 2), 0u);
  EXPECT_EQ(firewall->GetState(), 2u);
  EXPECT_NE(control_.Journal().find("Firewall::Disable(1) -> 0\n"), std::string::npos);
}

TEST_F(DataLibraryTest, FirewallStoresTheCurrentNetworksRecordAndIntSettings) {
  ASSERT_EQ(library_.Load(path_), 0u);
  IZemroFirewall* firewall = nullptr;
  ASSERT_EQ(library_.GetFirewall(&firewall), 0u);
  std::vector<BYTE> record(zfw::kProfileSize);
  DWORD flag = 0;
  // Starts from the record the engine gives and changes a single word in it, so the comparison at
  // the end covers the rest of the record as well.
  ASSERT_EQ(firewall->GetCurrentProfile(&flag, record.data()), 0u);
  const DWORD mode = 3;
  std::memcpy(record.data() + zfw::kProfileValueOffset, &mode, sizeof mode);

  EXPECT_EQ(firewall->SetCurrentProfile(record.data()), 0u);
  EXPECT_EQ(firewall->SetCurrentProfile(nullptr), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(firewall->SetPropertyInt(u"zemrocfg://Firewall/Firewall/InternetLock", 1, 0), 0u);

  std::vector<BYTE> stored(zfw::kProfileSize);
  ASSERT_EQ(firewall->GetCurrentProfile(&flag, stored.data()), 0u);
  // The whole record is compared, so a store that kept just the changed word would fail here.
  EXPECT_EQ(stored, record);
  int32_t locked = 0;
  EXPECT_EQ(firewall->GetPropertyInt(u"zemrocfg://Firewall/Firewall/InternetLock", &locked), 0u);
  EXPECT_EQ(locked, 1);
  // The journal shows the value word from the record, the 3 that was set above, and not the record
  // itself.
  EXPECT_NE(control_.Journal().find("Firewall::SetCurrentProfile(3) -> 0\n"), std::string::npos);
}

TEST_F(DataLibraryTest, FirewallKeepsItsSettingsAndModeInTheStore) {
  ASSERT_EQ(library_.Load(path_), 0u);
  IZemroFirewall* firewall = nullptr;
  ASSERT_EQ(library_.GetFirewall(&firewall), 0u);
  control_.ClearJournal();

  const char16_t* url = u"zemrocfg://Firewall/Common/ProfileName";
  ASSERT_EQ(firewall->SetPropertyString(url, u"Home", 0), 0u);
  std::array<char16_t, 8> text{};
  // "Home" needs five characters with its terminator, so a buffer of four is refused and one of
  // eight is accepted.
  EXPECT_EQ(firewall->GetPropertyString(url, text.data(), 4, 0), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(firewall->GetPropertyString(url, text.data(), text.size(), 0), 0u);
  EXPECT_EQ(std::u16string(text.data()), u"Home");
  DWORD mode = 0;
  EXPECT_EQ(firewall->GetMode(&mode), 0u);
  // The mode is 1 until the store holds another one, which then takes effect at the next question.
  EXPECT_EQ(mode, 1u);
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/FirewallMode", 3), 0u);
  EXPECT_EQ(firewall->GetMode(&mode), 0u);
  EXPECT_EQ(mode, 3u);
  EXPECT_EQ(firewall->BeginChanges(), 0u);
  EXPECT_EQ(firewall->CommitChanges(), 0u);
  EXPECT_EQ(control_.Journal(),
            "Firewall::SetPropertyString(zemrocfg://Firewall/Common/ProfileName, Home, 0) -> 0\n"
            "Firewall::GetPropertyString(zemrocfg://Firewall/Common/ProfileName, 4, 0) -> 122\n"
            "Firewall::GetPropertyString(zemrocfg://Firewall/Common/ProfileName, 8, 0) -> 0\n"
            "Firewall::GetMode() -> 0\nFirewall::GetMode() -> 0\n"
            "Firewall::BeginChanges() -> 0\nFirewall::CommitChanges() -> 0\n");
}

TEST_F(DataLibraryTest, FirewallAnswersItsIntegersAndWhetherItFilters) {
  ASSERT_EQ(library_.Load(path_), 0u);
  IZemroFirewall* firewall = nullptr;
  ASSERT_EQ(library_.GetFirewall(&firewall), 0u);
  control_.ClearJournal();

  const char16_t* url = u"zemrocfg://Firewall/Firewall/InternetLock";
  // An absent value leaves the 7 in place. Later the same holds for text that is not a number: the
  // 1 from the successful read stays.
  int32_t value = 7;
  EXPECT_EQ(firewall->GetPropertyInt(url, &value), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(value, 7);
  // The value is written as text and read as a number, so the firewall converts it at reading.
  // That is why "locked" can be stored but then fails with ERROR_INVALID_DATA.
  ASSERT_EQ(firewall->SetPropertyString(url, u"1", 0), 0u);
  EXPECT_EQ(firewall->GetPropertyInt(url, &value), 0u);
  EXPECT_EQ(value, 1);
  ASSERT_EQ(firewall->SetPropertyString(url, u"locked", 0), 0u);
  EXPECT_EQ(firewall->GetPropertyInt(url, &value), static_cast<DWORD>(ERROR_INVALID_DATA));
  EXPECT_EQ(value, 1);
  EXPECT_EQ(firewall->GetPropertyInt(url, nullptr), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // The firewall counts as enabled while the store has no value for it; storing 0 switches it off
  // for the next question.
  EXPECT_TRUE(firewall->IsEnabled());
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/FirewallEnabled", 0), 0u);
  EXPECT_FALSE(firewall->IsEnabled());
  EXPECT_NE(control_.Journal().find("Firewall::GetPropertyInt(zemrocfg://Firewall/Firewall/InternetLock) -> 2\n"),
            std::string::npos);
  EXPECT_NE(control_.Journal().find("Firewall::IsEnabled() -> 1\nFirewall::IsEnabled() -> 0\n"), std::string::npos)
      << control_.Journal();
}

TEST_F(DataLibraryTest, SilentModeComesFromTheStoreAndUserInputIsJournalled) {
  IZemroCore* core = LoadCore();
  EXPECT_EQ(core->IsSilentMode(), 0u);
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/SilentMode", 1), 0u);
  EXPECT_EQ(core->IsSilentMode(), 1u);

  EXPECT_EQ(core->ReportUserInput(123456, 1), 0u);
  EXPECT_EQ(core->ReportUserInput(99, 0), 0u);
  // The second argument may be 0 or 1. A 2 is refused, and the refused call is journaled with 87.
  EXPECT_EQ(core->ReportUserInput(99, 2), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(control_.Journal(),
            "IsSilentMode() -> 0\nIsSilentMode() -> 1\n"
            "ReportUserInput(123456, 1) -> 0\nReportUserInput(99, 0) -> 0\nReportUserInput(99, 2) -> 87\n");
}

TEST_F(DataLibraryTest, RequestsWithoutStateAreJournalled) {
  IZemroCore* core = LoadCore();
  EXPECT_EQ(core->PlaySound(140), 0u);
  EXPECT_EQ(core->LaunchChrome(0, u"https://example.com/offer"), 0u);
  // The address is the same as in the accepted call, so the refusal is due to the first argument.
  EXPECT_EQ(core->LaunchChrome(2, u"https://example.com/offer"), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(core->UpdateGoogleDriveOffer(0), 0u);
  EXPECT_EQ(core->UpdateDropboxOffer(0), 0u);
  EXPECT_EQ(control_.Journal(),
            "PlaySound(140) -> 0\n"
            "LaunchChrome(0, https://example.com/offer) -> 0\n"
            "LaunchChrome(2, https://example.com/offer) -> 87\n"
            "UpdateGoogleDriveOffer(0) -> 0\n"
            "UpdateDropboxOffer(0) -> 0\n");
}

TEST_F(DataLibraryTest, DownloadsComeFromTheServedFilesTableElseFromTheNetwork) {
  IZemroCore* core = LoadCore();
  const std::u16string served = std::u16string(enginetest::kDataFolder) + u"\\served\\setup.exe";
  prefix_.Write(served, "installer bytes");
  // The table is asked with the full address including its query part, and the file's content then
  // comes from the prefix without the network.
  control_.SetServedFile(u"https://dl.example.com/files/setup.exe?lang=en", served.c_str());
  testing_support::LoopbackHttpServer server;
  // The server has an answer for this one path, so the request for /missing.exe below is the
  // failing case.
  server.Answer("/offer.exe", {200, {}, "offer bytes"});
  const std::u16string target = std::u16string(enginetest::kDataFolder) + u"\\setup.exe";
  DWORD status = 99;

  EXPECT_EQ(core->DownloadFile(u"https://dl.example.com/files/setup.exe?lang=en", target.c_str(), &status), 0u);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(prefix_.Read(target), "installer bytes");

  const std::u16string offer = crt::Utf8ToUtf16(server.Url("/offer.exe"));
  EXPECT_EQ(core->DownloadFile(offer.c_str(), target.c_str(), &status), 0u);
  EXPECT_EQ(prefix_.Read(target), "offer bytes");
  const std::u16string missing = crt::Utf8ToUtf16(server.Url("/missing.exe"));
  EXPECT_EQ(core->DownloadFile(missing.c_str(), target.c_str(), &status), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(status, ERROR_FILE_NOT_FOUND);
  // A failed download leaves the target file from the previous one untouched.
  EXPECT_EQ(prefix_.Read(target), "offer bytes");

  // A served file that is gone, a row taken out again, a target folder that does not exist.
  control_.SetServedFile(u"https://dl.example.com/gone.exe", u"C:\\NoSuchFolder\\gone.exe");
  // The row exists but its file does not. The answer is ERROR_FILE_NOT_FOUND; the download does
  // not fall back to the network.
  EXPECT_EQ(core->DownloadFile(u"https://dl.example.com/gone.exe", target.c_str(), &status), ERROR_FILE_NOT_FOUND);
  control_.SetServedFile(offer.c_str(), served.c_str());
  // The row is set and removed again at once. The next download must bring the server's bytes,
  // which shows that the removal works.
  control_.SetServedFile(offer.c_str(), nullptr);
  EXPECT_EQ(core->DownloadFile(offer.c_str(), target.c_str(), &status), 0u);
  EXPECT_EQ(prefix_.Read(target), "offer bytes");
  EXPECT_EQ(core->DownloadFile(offer.c_str(), u"C:\\NoSuchFolder\\setup.exe", &status), ERROR_PATH_NOT_FOUND);
  // The three requests are the offer, the missing file and the offer again. Downloads from the
  // table do not reach the server, and the one into an absent folder fails before anything is
  // requested.
  EXPECT_EQ(server.Requests().size(), 3u);
}

constexpr const char16_t* kProgressPipe = u"\\\\.\\pipe\\kdwUpdProgress";
// The request code that ends ServeProgress's loop; it is left out of what the function returns.
constexpr uint32_t kProgressEnd = 21;

// The installation dialog's side of the progress pipe: answers the amounts with `amountReply` and keeps what
// it heard until the end of the session.
std::vector<std::pair<uint32_t, uint32_t>> ServeProgress(HANDLE pipe, int32_t amountReply) {
  std::vector<std::pair<uint32_t, uint32_t>> heard;
  // Starts as zeros, so the loop is entered before the first request has been read.
  uint32_t request[2] = {};
  // Each message is a connection of its own: connect, read two words, answer with one word,
  // disconnect. The same pipe instance is then free for the next message.
  while (request[0] != kProgressEnd && ConnectNamedPipe(pipe, nullptr)) {
    DWORD read = 0;
    // Keeps complete messages of eight bytes and leaves out the closing one.
    if (ReadFile(pipe, request, sizeof request, &read, nullptr) && read == sizeof request &&
        request[0] != kProgressEnd) {
      heard.emplace_back(request[0], request[1]);
    }
    // Just messages with code 1, the amounts received so far, get the chosen reply. The
    // announcement of the total, code 0, is answered with 0 in both runs.
    const int32_t reply = request[0] == 1 ? amountReply : 0;
    // The closing message is answered as well, because its sender waits for a reply before it goes
    // on.
    WriteFile(pipe, &reply, sizeof reply, nullptr, nullptr);
    DisconnectNamedPipe(pipe);
  }
  return heard;
}

// Called when the download has returned. It waits for the pipe to be free, sends the closing code
// and gets the reply, after which the listener's thread can finish and its result can be
// collected.
void EndProgressSession() {
  uint32_t request[2] = {kProgressEnd, 0};
  int32_t reply = 0;
  DWORD read = 0;
  CallNamedPipeW(kProgressPipe, request, sizeof request, &reply, sizeof reply, &read, NMPWAIT_WAIT_FOREVER);
}

TEST_F(DataLibraryTest, ServedDownloadsReportTheirProgressAndStopWhenAsked) {
  IZemroCore* core = LoadCore();
  const std::u16string served = std::u16string(enginetest::kDataFolder) + u"\\served\\big.exe";
  // 40000 bytes are more than two blocks of 16384, so the amounts reported are 16384, 32768 and
  // finally 40000.
  prefix_.Write(served, std::string(40000, 'x'));
  control_.SetServedFile(u"https://dl.example.com/big.exe", served.c_str());
  const std::u16string target = std::u16string(enginetest::kDataFolder) + u"\\big.exe";
  // Created before the download starts, so there is a pipe to report to. It allows one instance,
  // which is why the listener has to disconnect after each message.
  HANDLE pipe = CreateNamedPipeW(kProgressPipe, PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, 1, 4,
                                 65544, 1000, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  DWORD status = 99;

  auto listener = std::async(std::launch::async, ServeProgress, pipe, 0);
  EXPECT_EQ(core->DownloadFile(u"https://dl.example.com/big.exe", target.c_str(), &status), 0u);
  EndProgressSession();
  // Waits for the listener to end. The pipe may be given to a second listener, or closed, just
  // after that.
  EXPECT_EQ(listener.get(),
            (std::vector<std::pair<uint32_t, uint32_t>>{{0, 40000}, {1, 16384}, {1, 32768}, {1, 40000}}));
  EXPECT_EQ(prefix_.Read(target).size(), 40000u);

  // The reply -1 to the first amount asks the download to stop, so the listener hears the total
  // and one block and nothing more.
  listener = std::async(std::launch::async, ServeProgress, pipe, -1);
  EXPECT_EQ(core->DownloadFile(u"https://dl.example.com/big.exe", target.c_str(), &status), ERROR_CANCELLED);
  EndProgressSession();
  EXPECT_EQ(listener.get(), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 40000}, {1, 16384}}));
  // The first run had left a complete file at this place. The cancelled download removes it, so no
  // partial or old file remains.
  EXPECT_FALSE(prefix_.Exists(target));
  CloseHandle(pipe);
}

// The buffer size to ask with and the status expected for it.
struct UiValueRow {
  const char16_t* name;
  DWORD size;
  DWORD status;
};

TEST_F(DataLibraryTest, UiValueReadFillsTheWholeBufferOrNothing) {
  IZemroCore* core = LoadCore();
  const uint32_t mask = 0x660;
  ASSERT_EQ(core->SetUIValue(u"res:main.htm:panel=1", &mask, sizeof mask), 0u);

  // The stored value has four bytes, and the size asked for must match it exactly: 2 is too small,
  // and 8 is refused as invalid data instead of being filled in part.
  const UiValueRow rows[] = {
      {u"res:main.htm:panel=1", 4, 0},
      {u"res:main.htm:panel=1", 2, ERROR_INSUFFICIENT_BUFFER},
      {u"res:main.htm:panel=1", 8, ERROR_INVALID_DATA},
      {u"rect_v8_missing", 4, ERROR_FILE_NOT_FOUND},
  };
  for (const UiValueRow& row : rows) {
    std::array<BYTE, 8> buffer{};
    // The filler shows on the failing rows that the first byte of the buffer was not written.
    buffer.fill(0xAB);
    EXPECT_EQ(core->GetUIValue(row.name, buffer.data(), row.size), row.status) << row.size;
    if (row.status == 0) {
      uint32_t read = 0;
      std::memcpy(&read, buffer.data(), sizeof read);
      EXPECT_EQ(read, mask);
    } else {
      EXPECT_EQ(buffer[0], 0xAB);
    }
  }
}

TEST_F(DataLibraryTest, SettingsAndUiValuesOutliveTheLibrary) {
  IZemroCore* core = LoadCore();
  std::array<BYTE, 112> layout{};
  for (size_t i = 0; i < layout.size(); ++i) {
    // The product is cut to one byte: index 36 gives 252, and index 37 gives 259, stored as 3. The
    // bytes cover small and large values, so damage to binary data in the store would show.
    layout[i] = static_cast<BYTE>(i * 7);
  }
  ASSERT_EQ(core->SetUIValue(u"ListView_grid", layout.data(), layout.size()), 0u);
  // The text holds an equals sign, a percent sign and a line break, characters that a line-based
  // store has to encode to give them back unchanged.
  ASSERT_EQ(core->SetPropertyString(u"zemrocfg://exclusions/Global/ExcludeHashes", u"a=b%c\r\nd"), 0u);
  library_.Unload();

  // Another copy of the library is another engine process reading the same prefix.
  DataLibrary restarted;
  // A second file name is needed: control_ still holds the first copy in memory, so loading that
  // path again would give the same module with its state. The check that the two cores differ
  // confirms that this is a new copy.
  ASSERT_EQ(restarted.Load(prefix_.InstallDataLibrary(ZM_DATA_LIBRARY, u"kdwDataRestarted.dll")), 0u);
  IZemroCore* restartedCore = nullptr;
  ASSERT_EQ(restarted.GetZemro(&restartedCore), 0u);
  ASSERT_NE(restartedCore, core);
  std::array<BYTE, 112> read{};
  ASSERT_EQ(restartedCore->GetUIValue(u"ListView_grid", read.data(), read.size()), 0u);
  EXPECT_EQ(read, layout);
  std::array<char16_t, 64> text{};
  ASSERT_EQ(restartedCore->GetPropertyString(u"zemrocfg://exclusions/Global/ExcludeHashes", text.data(), text.size()),
            0u);
  EXPECT_EQ(std::u16string(text.data()), u"a=b%c\r\nd");
}

TEST_F(DataLibraryTest, LogCountsAreKeptPerPeriodAndJournalled) {
  ASSERT_EQ(library_.Load(path_), 0u);
  IZemroLog* log = nullptr;
  ASSERT_EQ(library_.GetLog(&log), 0u);
  control_.SetProviderCounts(nullptr, 1, 50, 10);
  control_.SetProviderCounts(u"AntiSpamShield", 1, 30, 4);
  control_.SetCounter(u"ThreatsFound", 2, 7);
  control_.ClearJournal();

  DWORD scanned = 99;
  DWORD detected = 99;
  // The scanned count is optional; null asks just for the detected one.
  EXPECT_EQ(log->GetProviderCounts(nullptr, 1, nullptr, &detected), 0u);
  EXPECT_EQ(detected, 10u);
  EXPECT_EQ(log->GetProviderCounts(u"AntiSpamShield", 1, &scanned, &detected), 0u);
  EXPECT_EQ(scanned, 30u);
  EXPECT_EQ(detected, 4u);
  // A named provider without counts for the period answers ERROR_NOT_FOUND, but the request
  // without a provider answers 0 for a period that was not set.
  EXPECT_EQ(log->GetProviderCounts(u"AntiSpamShield", 0, &scanned, &detected), ERROR_NOT_FOUND);
  EXPECT_EQ(log->GetProviderCounts(nullptr, 3, nullptr, &detected), 0u);
  EXPECT_EQ(detected, 0u);
  DWORD value = 0;
  EXPECT_EQ(log->GetCounter(u"ThreatsFound", 2, &value), 0u);
  EXPECT_EQ(value, 7u);
  EXPECT_EQ(log->GetCounter(u"ThreatsFound", 3, &value), ERROR_NOT_FOUND);
  // The counts for this request exist and were read above, so the refusal can come just from the
  // injected failure.
  control_.InjectFailure("GetProviderCounts", ERROR_ACCESS_DENIED);
  EXPECT_EQ(log->GetProviderCounts(nullptr, 1, &scanned, &detected), ERROR_ACCESS_DENIED);
  // A null provider is journaled as an empty name. The calls that set the counts are not in the
  // list, because the journal was cleared after them.
  EXPECT_EQ(control_.Journal(),
            "GetProviderCounts(, 1) -> 0\n"
            "GetProviderCounts(AntiSpamShield, 1) -> 0\n"
            "GetProviderCounts(AntiSpamShield, 0) -> 1168\n"
            "GetProviderCounts(, 3) -> 0\n"
            "GetCounter(ThreatsFound, 2) -> 0\n"
            "GetCounter(ThreatsFound, 3) -> 1168\n"
            "GetProviderCounts(, 1) -> 5\n");
}

TEST_F(DataLibraryTest, AddedCountsReachEveryPeriodAndAreJournalled) {
  ASSERT_EQ(library_.Load(path_), 0u);
  IZemroLog* log = nullptr;
  ASSERT_EQ(library_.GetLog(&log), 0u);
  // Sets one period alone, so the test can tell a period with a count from one without: adding 1
  // gives 5 in period 1 and 1 in period 3.
  control_.SetCounter(u"Scans", 1, 4);
  control_.ClearJournal();
  EXPECT_EQ(log->AddToCounter(u"Scans", 1), 0u);
  EXPECT_EQ(log->AddToCounter(u"", 1), ERROR_INVALID_PARAMETER);
  DWORD value = 0;
  EXPECT_EQ(log->GetCounter(u"Scans", 1, &value), 0u);
  EXPECT_EQ(value, 5u) << "added to what was there";
  EXPECT_EQ(log->GetCounter(u"Scans", 3, &value), 0u);
  EXPECT_EQ(value, 1u) << "an unset period starts at 0";
  EXPECT_NE(control_.Journal().find("AddToCounter(Scans, 1) -> 0\n"), std::string::npos) << control_.Journal();
}

TEST_F(DataLibraryTest, AreaScansAnswerANewTaskAndInstallationsAreJournalled) {
  IZemroCore* core = LoadCore();
  char16_t first[260] = {};
  char16_t second[260] = {};
  EXPECT_EQ(core->StartScanOnAreas(u"C:\\a|", first, 260), 0u);
  EXPECT_EQ(core->StartScanOnAreas(u"C:\\b|", second, 260), 0u);
  // 32 digits, four hyphens and two braces make 38 characters. Each scan gets a GUID of its own,
  // so the two must differ.
  EXPECT_EQ(std::u16string(first).size(), 38u) << "a GUID in braces";
  EXPECT_NE(std::u16string(first), std::u16string(second));
  char16_t tiny[4] = {};
  // A buffer too small for the GUID fails the call, and an empty area list is refused even with
  // enough room.
  EXPECT_EQ(core->StartScanOnAreas(u"C:\\a|", tiny, 4), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(core->StartScanOnAreas(u"", first, 260), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(core->InstallTheme(u"C:\\t.zemrotheme"), 0u);
  EXPECT_EQ(core->InstallSoundPack(nullptr), ERROR_INVALID_PARAMETER);
  control_.InjectFailure("InstallSoundPack", ERROR_ACCESS_DENIED);
  EXPECT_EQ(core->InstallSoundPack(u"C:\\s.zemrosounds"), ERROR_ACCESS_DENIED);
  const std::string journal = control_.Journal();
  EXPECT_NE(journal.find("StartScanOnAreas(C:\\a|, 260) -> 0\n"), std::string::npos) << journal;
  EXPECT_NE(journal.find("InstallTheme(C:\\t.zemrotheme) -> 0\n"), std::string::npos) << journal;
  EXPECT_NE(journal.find("InstallSoundPack(C:\\s.zemrosounds) -> 5\n"), std::string::npos) << journal;
}

TEST_F(DataLibraryTest, TheSandmoorDesktopSettingsComeFromTheOpenConfiguration) {
  IZemroCore* core = LoadCore();
  // The configuration's values are placed in the store before it is opened.
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/SandboxLoaded", 1), 0u);
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/SandmoorDesktopIcon", 1), 0u);
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/SandmoorHotkeyCtrl", 1), 0u);
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/SandmoorHotkeyKey", 0x5A), 0u);
  HANDLE config = nullptr;
  ASSERT_EQ(core->OpenSandboxConfig(&config), 0u);
  int32_t icon = 0;
  EXPECT_EQ(core->GetSandmoorDesktopIcon(config, &icon), 0u);
  EXPECT_EQ(icon, 1);
  int32_t enabled = -1, ctrl = -1, alt = -1, shift = -1, win = -1;
  BYTE key = 0;
  EXPECT_EQ(core->GetSandmoorHotkey(config, &enabled, &ctrl, &alt, &shift, &win, &key), 0u);
  // Ctrl and the key are the two hotkey values that were set. The others come back as 0, and since
  // each variable started at -1, the zeros were written by the call.
  EXPECT_EQ(std::make_tuple(enabled, ctrl, alt, shift, win, key), std::make_tuple(0, 1, 0, 0, 0, BYTE{0x5A}));
  EXPECT_EQ(core->GetSandmoorDesktopIcon(nullptr, &icon), ERROR_INVALID_PARAMETER);
  core->CloseSandboxConfig(config);
}

TEST_F(DataLibraryTest, TheLanguageListIsRecordsOfSeventySixBytesAndAnInstallKeepsTheirFlags) {
  IZemroCore* core = LoadCore();
  // Entries are separated by semicolons and give the id, the name and the installed flag. The
  // final "x" lacks these parts and yields no record.
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/Languages", u"1033:English:1;1031:Deutsch:0;x"),
            0u);
  BYTE* records = nullptr;
  DWORD count = 0;
  DWORD size = 0;
  ASSERT_TRUE(core->GetLanguageList(&records, &count, &size, 1));
  ASSERT_EQ(count, 2u) << "the malformed entry is skipped";
  EXPECT_EQ(size, 2 * kLanguageRecordSize);
  uint16_t id = 0;
  // The second record starts one record size after the first, so its fields are found at that size
  // plus the field's offset. The list has two records and its size is therefore 152 bytes.
  std::memcpy(&id, records + kLanguageRecordSize + kLanguageIdOffset, sizeof id);
  EXPECT_EQ(id, 1031);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(records + kLanguageNameOffset)), u"English");
  EXPECT_EQ(records[kLanguageFlagOffset], 1);
  EXPECT_EQ(records[kLanguageRecordSize + kLanguageFlagOffset], 0);
  // Works on a copy, so the changed flag is part of the request and the engine's own list changes
  // just through InstallLanguages.
  std::vector<BYTE> wanted(records, records + size);
  wanted[kLanguageRecordSize + kLanguageFlagOffset] = 1;
  DWORD result = 99;
  // There are two answers: the return value says whether the request was carried out, and `result`
  // says how the installation ended.
  EXPECT_EQ(core->InstallLanguages(wanted.data(), count, &result, 0), 0u);
  EXPECT_EQ(result, 0u);
  ASSERT_TRUE(core->GetLanguageList(&records, &count, &size, 1));
  EXPECT_EQ(records[kLanguageRecordSize + kLanguageFlagOffset], 1);
  // A cancelled installation changes nothing.
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/InstallLanguagesResult", 1223), 0u);
  wanted[kLanguageFlagOffset] = 0;
  EXPECT_EQ(core->InstallLanguages(wanted.data(), count, &result, 0), 0u);
  // The request itself succeeds while the installation reports 1223, the Windows code for a
  // cancelled operation. The flag that the request tried to clear is still 1 afterwards, so
  // callers have to look at both answers.
  EXPECT_EQ(result, 1223u);
  ASSERT_TRUE(core->GetLanguageList(&records, &count, &size, 1));
  EXPECT_EQ(records[kLanguageFlagOffset], 1);
}

}  // namespace
