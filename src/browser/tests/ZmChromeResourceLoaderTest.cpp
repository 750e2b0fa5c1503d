/*
 * Checks where the resource loader takes a page from: the pack first, then loose files in the
 * resource folder, and nowhere else. Each test builds that folder under a temporary prefix and
 * puts in a pack, loose files or a broken pack before making a loader, because the constructor
 * already needs the pack.
 */
#include "browser/ZmChromeResourceLoader.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "crt/Utf.h"
#include "fs/Files.h"
#include "htmlui/resources/BrowserResourcePaths.h"
#include "htmlui/resources/ResFileZip.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"

namespace {

using kdw::common_ui::ResourceData;

class ZmChromeResourceLoaderTest : public ::testing::Test {
 protected:
  // The base folder is asked for while folder_ is initialised, after prefix_ has been made, so it
  // lies under the temporary prefix.
  ZmChromeResourceLoaderTest() : folder_(kdw::common_ui::ResourceLoader().BaseFolder()) {
    EXPECT_EQ(machine::MapWindowsPath(folder_, hostFolder_), 0u);
    std::filesystem::create_directories(hostFolder_);
  }

  void MakePack() const {
    ResFileZip pack(folder_ + u"resources.pak", GENERIC_WRITE, CREATE_ALWAYS);
    for (const auto& [name, bytes] :
         {std::pair{u"loading.htm", std::string_view("<p>packed</p>")}, std::pair{u"empty.htm", std::string_view()}}) {
      ASSERT_EQ(pack.WriteFile(name, bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, false), 0u);
    }
    // The archive has to be closed, and closed without error, before a loader opens it.
    ASSERT_EQ(pack.Close(), 0u);
  }
  void WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(hostFolder_ / name, std::ios::binary) << bytes;
  }

  // What the loader read for the path, "none" when it answered false.
  static std::string Loaded(kdw::ZmChromeResourceLoader& loader, const std::u16string& path) {
    ResourceData result;
    if (!loader.LoadFile(path, result)) {
      return "none";
    }
    // Built from pointer and size, so the bytes need no terminating zero.
    return std::string(reinterpret_cast<const char*>(result.data), result.size);
  }

  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  machine::TemporaryPrefix prefix_;
  std::u16string folder_;
  std::filesystem::path hostFolder_;
};

TEST_F(ZmChromeResourceLoaderTest, FilesComeFromThePackFirstThenFromTheResourceFolder) {
  MakePack();
  WriteFile("loading.htm", "<p>disk</p>");
  WriteFile("empty.htm", "<p>disk, where the entry is empty</p>");
  WriteFile("plain.htm", "<p>plain</p>");
  kdw::ZmChromeResourceLoader loader;
  // The empty pack entry counts as absent and gives way to the file on disk. Paths that climb,
  // start at a root or name a drive or server are refused, even where the last part names a file
  // that exists.
  const struct {
    const char16_t* path;
    const char* loaded;
  } rows[] = {
      {u"loading.htm", "<p>packed</p>"}, {u"empty.htm", "<p>disk, where the entry is empty</p>"},
      {u"plain.htm", "<p>plain</p>"},    {u"missing.htm", "none"},
      {u"../loading.htm", "none"},       {u"/loading.htm", "none"},
      {u"C:\\Windows\\win.ini", "none"}, {u"\\\\server\\share\\loading.htm", "none"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Loaded(loader, row.path), row.loaded) << crt::Utf16ToUtf8(row.path);
  }

  ResourceData viaAddress;
  // Here the page name sits where a host would, so the path arrives as "/loading.htm/". Load has
  // to strip both slashes, as LoadFile refuses a leading one.
  EXPECT_TRUE(loader.Load({u"file://loading.htm", u"/loading.htm/", kdw::common_ui::kSchemeFile, &viaAddress}));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(viaAddress.data), viaAddress.size), "<p>packed</p>");
}

TEST_F(ZmChromeResourceLoaderTest, WithoutAReadablePackTheLoaderIsNotMade) {
  const auto failure = [] {
    try {
      kdw::ZmChromeResourceLoader loader;
    } catch (const std::runtime_error& error) {
      return std::string(error.what());
    }
    return std::string("made");
  };
  EXPECT_EQ(failure(), "Failed to load resourceLib module") << "no pack";
  // The file now exists but cannot be read as an archive, and callers get the same exception as
  // for no file.
  WriteFile("resources.pak", "not an archive");
  EXPECT_EQ(failure(), "Failed to load resourceLib module") << "no archive";
}

}  // namespace
