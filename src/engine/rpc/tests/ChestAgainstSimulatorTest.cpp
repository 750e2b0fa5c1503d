// The chest client against the simulated engine service's own process, as the program reaches it.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ShellWord.h"
#include "SimulatorProcess.h"
#include "chest/service/ChestLocalOperations.h"
#include "chest/store/ChestStore.h"
#include "crt/ErrorCodes.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "registry/Registry.h"
#include "suite/common/SuiteFolders.h"

namespace zsp::rpc {
namespace {

// Writes one string value under the product's machine-wide key, creating the key if needed. A
// failed ASSERT leaves only this function, so the calling test goes on.
void SetInstallationValue(const char16_t* name, const std::u16string& value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The size is in bytes and includes the terminating null: the 7 characters of C:\Data give (7 +
  // 1) * 2 = 16.
  EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

constexpr const char16_t* kProgramFolder = u"C:\\Program Files\\ZEMRO Software\\Zemro";

// Both tests call this once the temporary prefix exists and before the service process starts. The
// program folder recorded here is the same constant the first test runs its client from.
void RecordInstallation() {
  SetInstallationValue(u"DataFolder", u"C:\\Data");
  SetInstallationValue(u"ProgramFolder", kProgramFolder);
}

// Runs the counting client from `folder` of the prefix: its output, "error <code>" when it failed.
std::string CountFrom(const machine::TemporaryPrefix& prefix, const std::u16string& folder) {
  std::filesystem::path host;
  EXPECT_EQ(machine::MapWindowsPath(folder + u"\\chest-client", host), 0);
  std::filesystem::create_directories(host.parent_path());
  // The client is copied and run from `folder` because its location is what the two tests vary;
  // overwriting lets a folder be used again.
  std::filesystem::copy_file(ZM_CHEST_CLIENT, host, std::filesystem::copy_options::overwrite_existing);
  const std::string command =
      testing_support::ShellWord(host.string()) + " " + testing_support::ShellWord(prefix.Root().string());
  // Closing through pclose also waits for the client to end. Its exit code is discarded, so a
  // failure shows only in the printed text.
  std::unique_ptr<FILE, int (*)(FILE*)> output(popen(command.c_str(), "r"), pclose);
  std::string text;
  // `c` is an int so that EOF stays distinct from every byte. Reading stops at the first newline,
  // which is left out of the result.
  for (int c = std::fgetc(output.get()); c != EOF && c != '\n'; c = std::fgetc(output.get())) {
    text += static_cast<char>(c);
  }
  return text;
}

// Three entries in the prefix's chest, as the store of a program in local mode adds them.
void SeedThreeEntries() {
  // The store is initialised in this process, and the entries are added to it directly, without
  // the service.
  ASSERT_EQ(chestServInit(fsGetZemroSumpPath()), ERROR_SUCCESS);
  std::filesystem::path host;
  ASSERT_EQ(machine::MapWindowsPath(u"C:\\seed.txt", host), 0);
  std::ofstream(host) << "seed";
  // All three entries are made from the same seed file and differ only in OrigFileName. FileSize
  // is 4 because the file holds the four letters of "seed".
  for (const char16_t* name : {u"a.txt", u"b.txt", u"c.txt"}) {
    DWORD number = 0;
    const std::array<ChestValuePair, kChestEntryValueCount> values = {{{u"FileTime", u"0"},
                                                                       {u"OrigFileName", name},
                                                                       {u"OrigFolder", u"C:\\"},
                                                                       {u"Comment", u""},
                                                                       {u"Category", u"User"},
                                                                       {u"TransferTime", u"0"},
                                                                       {u"FileSize", u"4"}}};
    ASSERT_EQ(chestAddFileLoc(&number, u"C:\\seed.txt", values), ERROR_SUCCESS);
  }
}

TEST(ChestAgainstSimulatorTest, TheSuitesProgramCountsTheEntriesTheServiceServes) {
  const machine::TemporaryPrefix prefix;
  RecordInstallation();
  // The chest is filled before the service process is started, so the entries are already there
  // when it first serves a call.
  SeedThreeEntries();
  testing::SimulatorProcess service(prefix.Root().string());
  // The journal is waited for only once the calls were made: it would wait for ever otherwise.
  ASSERT_EQ(CountFrom(prefix, kProgramFolder), "3");
  for (const char* procedure : {"OpenContext", "GetList", "CloseContext"}) {
    EXPECT_EQ(service.command(std::string("wait-journal ") + procedure), "ok");
  }
}

TEST(ChestAgainstSimulatorTest, AProgramFromElsewhereIsRefused) {
  const machine::TemporaryPrefix prefix;
  RecordInstallation();
  SeedThreeEntries();
  testing::SimulatorProcess service(prefix.Root().string());
  // The installation and the chest are the same as in the test above, so the folder alone accounts
  // for the refusal. The client prints the status it got, here 5, in place of a count.
  EXPECT_EQ(CountFrom(prefix, u"C:\\Elsewhere"), "error 5");
}

}  // namespace
}  // namespace zsp::rpc
