#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "SeededPrefix.h"
#include "crt/ErrorCodes.h"
#include "engine/DataLibrary.h"
#include "enginesim/DataLibraryControl.h"
#include "modules/Modules.h"
#include "suite/settings/Settings.h"

namespace {

using engine::DataLibrary;

class NotificationSink final : public IZemroNotification {};
class FirewallSink final : public IZfwNotification {};

// The journal and failure injection of one loaded copy of the simulated library.
class EngineControl {
 public:
  explicit EngineControl(const std::u16string& path) : module_(LoadLibraryW(path.c_str())) {}
  ~EngineControl() {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  EngineControl(const EngineControl&) = delete;
  EngineControl& operator=(const EngineControl&) = delete;

  std::string Journal() const {
    const auto journal =
        reinterpret_cast<enginesim::JournalFunction>(GetProcAddress(module_, enginesim::kJournalExport));
    std::string text(journal(nullptr, 0), '\0');
    journal(text.data(), static_cast<uint32_t>(text.size()));
    text.pop_back();
    return text;
  }
  void ClearJournal() const {
    reinterpret_cast<enginesim::ClearJournalFunction>(GetProcAddress(module_, enginesim::kClearJournalExport))();
  }
  void InjectFailure(const char* operation, uint32_t status) const {
    reinterpret_cast<enginesim::InjectFailureFunction>(GetProcAddress(module_, enginesim::kInjectFailureExport))(
        operation, status);
  }

 private:
  HMODULE module_;
};

class DataLibraryTest : public ::testing::Test {
 protected:
  DataLibraryTest()
      : path_(prefix_.InstallDataLibrary(ZM_DATA_LIBRARY, engine::kDataLibraryFileName)), control_(path_) {}

  IZemroCore* LoadCore() {
    EXPECT_EQ(library_.Load(path_), 0u);
    IZemroCore* core = nullptr;
    EXPECT_EQ(library_.GetZemro(&core), 0u);
    control_.ClearJournal();
    return core;
  }

  enginetest::SeededPrefix prefix_;
  std::u16string path_;
  EngineControl control_;
  DataLibrary library_;
};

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
  EXPECT_EQ(log->FindNext(nullptr), ERROR_INVALID_HANDLE);
  EXPECT_EQ(core->Disconnect(), 0u);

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
  EXPECT_EQ(library_.Load(incomplete), ERROR_PROC_NOT_FOUND);
  EXPECT_FALSE(library_.IsLoaded());
  IZemroCore* core = nullptr;
  EXPECT_EQ(library_.GetZemro(&core), ERROR_INVALID_FUNCTION);
  EXPECT_EQ(core, nullptr);
}

TEST_F(DataLibraryTest, MissingLibraryFileIsReported) {
  EXPECT_NE(library_.Load(u"C:\\Program Files\\ZEMRO Software\\Zemro\\missing.dll"), 0u);
  EXPECT_FALSE(library_.IsLoaded());
}

TEST_F(DataLibraryTest, FailedFirewallLeavesTheFirewallAbsentOnce) {
  ASSERT_EQ(library_.Load(path_), 0u);
  control_.InjectFailure("kdwGetFirewall", 5);
  IZemroFirewall* firewall = nullptr;
  EXPECT_EQ(library_.GetFirewall(&firewall), 5u);
  EXPECT_EQ(firewall, nullptr);
  EXPECT_EQ(library_.GetFirewall(&firewall), 0u);
  EXPECT_NE(firewall, nullptr);
}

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

TEST_F(DataLibraryTest, LibraryNotAskedForTheCoreIsUnloadedWithoutFreeZemro) {
  {
    DataLibrary logOnly;
    ASSERT_EQ(logOnly.Load(path_), 0u);
    IZemroLog* log = nullptr;
    EXPECT_EQ(logOnly.GetLog(&log), 0u);
  }
  EXPECT_EQ(control_.Journal(), "kdwGetLog(0) -> 0\n");
}

TEST_F(DataLibraryTest, TextGetterAsksForALargerBuffer) {
  IZemroCore* core = LoadCore();
  const std::u16string url = u"zemrocfg://zemro5/Common/AccountEmail";
  ASSERT_EQ(core->SetPropertyString(url.c_str(), u"user@example.com"), 0u);

  std::array<char16_t, 64> buffer{};
  buffer.fill(u'#');
  EXPECT_EQ(core->GetPropertyString(url.c_str(), buffer.data(), 16), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(buffer[0], u'#');
  EXPECT_EQ(core->GetPropertyString(url.c_str(), nullptr, 0), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(core->GetPropertyString(url.c_str(), buffer.data(), 17), 0u);
  EXPECT_EQ(std::u16string(buffer.data()), u"user@example.com");
}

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
    int32_t value = -1;
    EXPECT_EQ(core->GetPropertyInt(row.url, &value), row.intStatus);
    EXPECT_EQ(value, row.intValue);
  }
}

TEST_F(DataLibraryTest, TheEngineAndTheSettingsLibraryShareOneStore) {
  IZemroCore* core = LoadCore();
  ASSERT_EQ(core->SetPropertyString(u"zemrocfg://zemro5/Common/IPMv2Domain", u"https://ipm.example/api/"), 0u);
  std::array<char16_t, 64> text{};
  EXPECT_EQ(kdw::settings::GetProperty(2, u"Common", u"IPMv2Domain", u"", text.data(), text.size()), 0u);
  EXPECT_EQ(std::u16string(text.data()), u"https://ipm.example/api/");

  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/Firewall/Enabled", 0), 0u);
  int32_t enabled = 1;
  EXPECT_EQ(core->GetPropertyInt(u"zemrocfg://zemro5/Firewall/Enabled", &enabled), 0u);
  EXPECT_EQ(enabled, 0);
}

TEST_F(DataLibraryTest, CallsAreJournalledAndInjectedFailuresAnswerOnce) {
  IZemroCore* core = LoadCore();
  control_.InjectFailure("SetPropertyString", 5);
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

struct UiValueRow {
  const char16_t* name;
  DWORD size;
  DWORD status;
};

TEST_F(DataLibraryTest, UiValueReadFillsTheWholeBufferOrNothing) {
  IZemroCore* core = LoadCore();
  const uint32_t mask = 0x660;
  ASSERT_EQ(core->SetUIValue(u"res:main.htm:panel=1", &mask, sizeof mask), 0u);

  const UiValueRow rows[] = {
      {u"res:main.htm:panel=1", 4, 0},
      {u"res:main.htm:panel=1", 2, ERROR_INSUFFICIENT_BUFFER},
      {u"res:main.htm:panel=1", 8, ERROR_INVALID_DATA},
      {u"rect_v8_missing", 4, ERROR_FILE_NOT_FOUND},
  };
  for (const UiValueRow& row : rows) {
    std::array<BYTE, 8> buffer{};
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
  for (size_t i = 0; i < layout.size(); ++i) layout[i] = static_cast<BYTE>(i * 7);
  ASSERT_EQ(core->SetUIValue(u"ListView_grid", layout.data(), layout.size()), 0u);
  ASSERT_EQ(core->SetPropertyString(u"zemrocfg://exclusions/Global/ExcludeHashes", u"a=b%c\r\nd"), 0u);
  library_.Unload();

  // Another copy of the library is another engine process reading the same prefix.
  DataLibrary restarted;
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

}  // namespace
