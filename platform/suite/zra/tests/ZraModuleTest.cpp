#include <array>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "modules/Modules.h"
#include "suite/zra/ZraExports.h"
#include "suite/zra/ZraTransform.h"

namespace {

constexpr const char16_t* kModulePath = u"C:\\Program Files\\ZEMRO Software\\Zemro\\kdwZra.dll";

TEST(ZraTransformTest, TheStoredFormHidesThePasswordAndDiffersPerText) {
  EXPECT_EQ(zra::TransformPassword(u""), u"");
  const std::u16string stored = zra::TransformPassword(u"secret");
  EXPECT_EQ(stored.size(), 24u);
  EXPECT_EQ(stored.find(u"secret"), std::u16string::npos);
  EXPECT_NE(stored, zra::TransformPassword(u"secreT"));
}

class ZraModuleTest : public ::testing::Test {
 protected:
  ZraModuleTest() {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(kModulePath, host), 0u);
    std::filesystem::create_directories(host.parent_path());
    std::filesystem::copy_file(ZM_ZRA_MODULE, host);
    module_ = LoadLibraryW(kModulePath);
  }
  ~ZraModuleTest() override {
    if (module_ != nullptr) {
      FreeLibrary(module_);
    }
  }
  template <typename Function>
  Function Export(const char* name) const {
    return reinterpret_cast<Function>(GetProcAddress(module_, name));
  }
  std::string Journal() const {
    const auto journal = Export<ZraJournal>(zra::kJournalExport);
    std::string text(journal(nullptr, 0), '\0');
    journal(text.data(), static_cast<uint32_t>(text.size()));
    text.pop_back();
    return text;
  }

  machine::TemporaryPrefix prefix_;
  HMODULE module_ = nullptr;
};

TEST_F(ZraModuleTest, TransformsIntoTheBufferAndRecordsTheCallWithoutThePassword) {
  ASSERT_NE(module_, nullptr);
  const auto transform = Export<ZraTransformString>(zra::kTransformStringExport);
  ASSERT_NE(transform, nullptr);
  std::array<char16_t, 4000> output{};
  EXPECT_EQ(transform(output.data(), output.size(), u"hunter2", 7), 0u);
  EXPECT_EQ(std::u16string(output.data()), zra::TransformPassword(u"hunter2"));

  EXPECT_EQ(transform(output.data(), 28, u"hunter2", 7), 122u) << "no room for the terminator";
  EXPECT_EQ(transform(nullptr, 10, u"x", 1), 87u);
  Export<ZraAbortCurrentSession>(zra::kAbortCurrentSessionExport)();

  const std::string journal = Journal();
  EXPECT_NE(journal.find("ZRADllTransformString(***, 7) -> 0\n"), std::string::npos) << journal;
  EXPECT_NE(journal.find("ZRADllTransformString(***, 7) -> 122\n"), std::string::npos) << journal;
  EXPECT_NE(journal.find("ZRADllAbortCurrentSession()\n"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("hunter2"), std::string::npos);
}

TEST_F(ZraModuleTest, EveryEntryIsThereAndItsCallsAreRecordedWithTheTicketsAndTexts) {
  ASSERT_NE(module_, nullptr);
  for (const char* name :
       {zra::kInitExport, zra::kRequestRemoteAssistanceExport, zra::kProvideRemoteAssistanceExport,
        zra::kAbortCurrentSessionExport, zra::kShutdownExport, zra::kGetCmdCodesExport, zra::kRegisterExternalSrvExport,
        zra::kStartZrcSessionExport, zra::kStartZrcSession2Export, zra::kTransformStringExport,
        zra::kUpdateWksItemsTableExport, zra::kSetZrcServerExport, zra::kStartVncClientProcExport}) {
    EXPECT_NE(GetProcAddress(module_, name), nullptr) << name;
  }
  Export<ZraClearJournal>(zra::kClearJournalExport)();
  int notifier = 0;
  EXPECT_EQ(Export<ZraInit>(zra::kInitExport)(1, &notifier, "C:\\log\\zra.log"), 0);
  Export<ZraSetResult>(zra::kSetResultExport)(zra::kProvideRemoteAssistanceExport, 5);
  EXPECT_EQ(Export<ZraProvideRemoteAssistance>(zra::kProvideRemoteAssistanceExport)("ABCD-1234", &notifier, 0), 5);
  Export<ZraSetResult>(zra::kSetResultExport)(zra::kProvideRemoteAssistanceExport, 0);
  EXPECT_EQ(Export<ZraRequestRemoteAssistance>(zra::kRequestRemoteAssistanceExport)(&notifier, 1, 3, 0), 0);
  Export<ZraStartZrcSession2>(zra::kStartZrcSession2Export)(&notifier, "WS-01", "", "id", 0);
  Export<ZraSetZrcServer>(zra::kSetZrcServerExport)(u"https://pairing.example");
  Export<ZraStartVncClientProc>(zra::kStartVncClientProcExport)(42);
  EXPECT_EQ(Journal(),
            "ZRADllInit(1, callbacks, \"C:\\log\\zra.log\") -> 0\n"
            "ZRADllProvideRemoteAssistance(\"ABCD-1234\", notifier, 0) -> 5\n"
            "ZRADllRequestRemoteAssistance(notifier, 1, 3, 0) -> 0\n"
            "ZRADllStartZRCSession2(notifier, \"WS-01\", \"\", \"id\", 0) -> 0\n"
            "ZRADllSetZRCServerW(\"https://pairing.example\")\n"
            "ZRADllStartVNCClientProc(42)\n");
}

TEST_F(ZraModuleTest, AnswersTheSetCommandCodesAndKeepsTheRegisteredService) {
  ASSERT_NE(module_, nullptr);
  Export<ZraSetCmdCodes>(zra::kSetCmdCodesExport)(0x10001, 2, 3);
  uint32_t codes[3] = {};
  Export<ZraGetCmdCodes>(zra::kGetCmdCodesExport)(&codes[0], &codes[1], &codes[2]);
  EXPECT_EQ(codes[0], 0x10001u);
  EXPECT_EQ(codes[2], 3u);
  const ZraExternalService service = [](int32_t component) { return component == 7 ? 0 : -1; };
  Export<ZraRegisterExternalSrv>(zra::kRegisterExternalSrvExport)(service);
  const ZraExternalService kept = Export<ZraRegisteredExternalSrv>(zra::kRegisteredExternalSrvExport)();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept(7), 0);
}

}  // namespace
