// The binding over the stand-in library: it is kept only with the eight required entries. Each case serves the
// library as a module whose entries are the stand-in's own, one of them withheld.

#include "tools/remoteassistance/ZraLibrary.h"

#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "modules/Modules.h"
#include "modules/SystemModules.h"

namespace {

// The last part of this path is the name each case serves its module under, which is how a load of
// the full path reaches that module.
constexpr char16_t kLibraryPath[] = u"C:\\Program Files\\ZEMRO Software\\Zemro\\kdwZra.dll";
constexpr char16_t kStandInPath[] = u"C:\\stand-in\\zra.dll";

// Eight required and four optional names. An export that is missing here is never offered by
// EntriesWithout, so a new required one has to be added both here and to the cases below.
const char* const kAllEntries[] = {zra::kInitExport,
                                   zra::kRequestRemoteAssistanceExport,
                                   zra::kProvideRemoteAssistanceExport,
                                   zra::kAbortCurrentSessionExport,
                                   zra::kShutdownExport,
                                   zra::kGetCmdCodesExport,
                                   zra::kRegisterExternalSrvExport,
                                   zra::kStartZrcSessionExport,
                                   zra::kStartZrcSession2Export,
                                   zra::kTransformStringExport,
                                   zra::kUpdateWksItemsTableExport,
                                   zra::kSetZrcServerExport};

class ZraLibraryTest : public ::testing::Test {
 protected:
  // The module file has to lie at the mapped host path before LoadLibraryW asks for its Windows
  // path. A constructor cannot use ASSERT, so a failed load only leaves standIn_ null for the test
  // to catch.
  ZraLibraryTest() {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(kStandInPath, host), 0u);
    std::filesystem::create_directories(host.parent_path());
    std::filesystem::copy_file(ZM_ZRA_MODULE, host);
    standIn_ = LoadLibraryW(kStandInPath);
  }
  ~ZraLibraryTest() override {
    if (standIn_ != nullptr) {
      FreeLibrary(standIn_);
    }
  }
  // The stand-in's entries under the library's name, without `withheld`.
  std::map<std::string, FARPROC> EntriesWithout(const std::string& withheld) const {
    std::map<std::string, FARPROC> entries;
    for (const char* name : kAllEntries) {
      if (name != withheld) {
        entries[name] = GetProcAddress(standIn_, name);
      }
    }
    return entries;
  }

  machine::TemporaryPrefix prefix_;
  HMODULE standIn_ = nullptr;
};

TEST_F(ZraLibraryTest, WithoutTheLibraryNothingIsKept) {
  // No module is served in this test. The entries can still be asked for, and they hold null.
  const ZraLibrary library(kLibraryPath);
  EXPECT_FALSE(library.IsLoaded());
  EXPECT_EQ(library.entries().abortCurrentSession, nullptr);
}

TEST_F(ZraLibraryTest, AMissingRequiredEntryFreesTheLibraryAndAMissingOptionalOneChangesNothing) {
  ASSERT_NE(standIn_, nullptr);
  struct Case {
    const char* withheld;
    bool kept;
  };
  const Case cases[] = {
      {zra::kInitExport, false},
      {zra::kRequestRemoteAssistanceExport, false},
      {zra::kProvideRemoteAssistanceExport, false},
      {zra::kAbortCurrentSessionExport, false},
      {zra::kShutdownExport, false},
      {zra::kStartZrcSessionExport, false},
      {zra::kTransformStringExport, false},
      {zra::kUpdateWksItemsTableExport, false},
      {zra::kGetCmdCodesExport, true},
      {zra::kRegisterExternalSrvExport, true},
      {zra::kStartZrcSession2Export, true},
      {zra::kSetZrcServerExport, true},
  };
  for (const Case& c : cases) {
    // Destruction runs in reverse order, so the library goes before the module that serves it, and
    // each case starts with a fresh pair.
    const modules::ScopedSystemModule module(u"kdwZra.dll", EntriesWithout(c.withheld));
    const ZraLibrary library(kLibraryPath);
    EXPECT_EQ(library.IsLoaded(), c.kept) << c.withheld;
    const ZraLibrary::Entries& entries = library.entries();
    // These three are required entries, so they follow the library as a whole: with only
    // kShutdownExport withheld, init must be null too, although the module offers it.
    EXPECT_EQ(entries.init != nullptr, c.kept) << c.withheld;
    EXPECT_EQ(entries.transformString != nullptr, c.kept) << c.withheld;
    EXPECT_EQ(entries.updateWksItemsTable != nullptr, c.kept) << c.withheld;
    // The optional entries are compared only for a refused library. In a kept one they depend on
    // the case, as withholding kSetZrcServerExport leaves no address for setZrcServer.
    if (!c.kept) {
      EXPECT_EQ(entries.setZrcServer, nullptr) << c.withheld;
      EXPECT_EQ(entries.startZrcSession2, nullptr) << c.withheld;
    }
  }
}

}  // namespace
