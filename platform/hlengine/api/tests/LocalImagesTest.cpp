// Images a page is given after it loaded, as "file:" addresses of the machine's files or the host's.

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "EngineHost.h"
#include "hlengine/LoadedResources.h"
#include "hlengine/ResourceLoader.h"
#include "hlengine/testing/EngineWindow.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"

namespace hlengine::testing {
namespace {

constexpr char kBytes[] = "\x89PNG icon bytes";

// The parent directories are made first, since an output stream creates a file but not the folders
// above it.
void WriteFile(const std::filesystem::path& file) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << kBytes;
}

class LocalImagesTest : public ::testing::Test {
 protected:
  // The image has no source, so the load itself asks for nothing and the addresses come
  // afterwards.
  LocalImagesTest() { window_.Load("<html><body><img id='icon'></body></html>"); }
  std::optional<std::string> Image(const std::u16string& url) {
    return ArrivedImagesOf(EngineHost::FindForWindow(window_.Hwnd())->Doc())->Load(url, ResourceType::kImage);
  }

  // Declared before the window, so the prefix is constructed first and destroyed last.
  machine::TemporaryPrefix prefix_;
  EngineWindow window_;
};

TEST_F(LocalImagesTest, PercentEncodedAddressesReadTheMachinesOrTheHostsFile) {
  std::filesystem::path machineFile;
  // Zero means the path was mapped; machineFile then holds the place on this machine that stands
  // for the drive path.
  ASSERT_EQ(machine::MapWindowsPath(u"D:\\icons\\a b.PNG", machineFile), 0u);
  WriteFile(machineFile);
  const std::filesystem::path hostFile = prefix_.Root() / "host icon.png";
  WriteFile(hostFile);
  // Here %5C decodes to a backslash and %20 to a space, giving D:\icons\a b.PNG, the file written
  // above.
  EXPECT_EQ(Image(u"file:///D:%5Cicons%5Ca%20b.PNG"), kBytes);
  EXPECT_EQ(Image(u"file://" + hostFile.parent_path().u16string() + u"/host%20icon.png"), kBytes);
  EXPECT_EQ(Image(u"file:///D:%5Cicons%5Cmissing.png"), std::nullopt);
  EXPECT_EQ(Image(u"res:icons/a.png"), std::nullopt);
}

}  // namespace
}  // namespace hlengine::testing
