/*
 * Drives the cookie store the way the HTML engine does, through the two callbacks that the loaded
 * engine module holds, inside a temporary Windows prefix and under a manual clock. A test starts a
 * store, plays the engine by storing cookies and asking for the header of a path, and then checks
 * that header, the saved file as the host sees it, or the UI log. Calling StartStore a second time
 * stands for the next run of the program, so what the new store knows comes from the file. The
 * engine module has to be loaded before a store starts and stay loaded until that store is gone.
 */
#include "app/object/ZmCookieStore.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "fs/KnownFolders.h"
#include "fs/WriteBudget.h"
#include "hlengine/ExtraCallbacks.h"
#include "machine/TemporaryPrefix.h"
#include "modules/Modules.h"
#include "suite/log/LogModule.h"
#include "win32/Recorders.h"

namespace {

// 1 January 2025, 00:00:00 UTC: where the manual clock starts.
constexpr LONGLONG kNow = 1'735'689'600;

// A file of one cookie, k=v under "/p", as the archive writes it.
constexpr char kOneCookieFile[] =
    "<cookies class_id=\"0\" tracking_level=\"0\" version=\"0\"><count>1</count><item_version>0</item_version>"
    "<item class_id=\"1\" tracking_level=\"0\" version=\"0\"><first>/p</first>"
    "<second class_id=\"2\" tracking_level=\"0\" version=\"0\"><count>1</count><item_version>0</item_version>"
    "<item class_id=\"3\" tracking_level=\"0\" version=\"0\"><first>k</first>"
    "<second class_id=\"4\" tracking_level=\"0\" version=\"0\"><name>k</name><content>v</content><path>/p</path>"
    "<expiration>1800000000</expiration></second></item></second></item></cookies>";

// "/0000" to "/9999": the paths sort as they count.
std::u16string NumberedPath(int number) {
  // Adding 10,000 keeps the leading zeros and substr drops the extra digit: 7 becomes "10007" and
  // then "0007". From 10,000 on the paths would repeat, since 20,000 also ends in "0000".
  const std::string digits = std::to_string(10'000 + number).substr(1);
  return u"/" + std::u16string(digits.begin(), digits.end());
}

// The process's UI log, set up in the test's prefix as start-up sets it up without debug logging.
class UiLogFile {
 public:
  // The host path and the C: path passed to SetupFile name the same file, one seen from outside
  // the prefix and one from inside, so the two have to change together.
  explicit UiLogFile(const machine::TemporaryPrefix& prefix)
      : host_(prefix.Root() / "drive_c" / "ProgramData" / "ZEMRO Software" / "Zemro" / "log" / "ZemroUI.log") {
    EXPECT_EQ(kdw::log::detail::AcquireLogModule()->SetupFile(
                  u"C:\\ProgramData\\ZEMRO Software\\Zemro\\log\\ZemroUI.log", 0, true),
              0u);
  }
  ~UiLogFile() { win32::SetExitLogger(nullptr); }
  UiLogFile(const UiLogFile&) = delete;
  UiLogFile& operator=(const UiLogFile&) = delete;

  // Reads the file afresh on each call, so lines logged between two calls show up. A file that
  // cannot be opened reads as an empty string.
  std::string Text() const {
    std::ifstream in(host_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::filesystem::path host_;
};

// The folder callback that StartStore hands to the store. It yields an empty string when the
// system gives no roaming folder, and otherwise the folder whose host side HostCookieFile spells
// out.
std::u16string RoamingFolder() {
  std::array<char16_t, MAX_PATH> path{};
  if (SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path.data()) != S_OK) {
    return {};
  }
  return std::u16string(path.data()) + u"\\ZEMRO Software\\Zemro";
}

// A store wired to the engine module the way the program wires it: the engine calls it through the
// callbacks its module holds.
class ZmCookieStoreTest : public ::testing::Test {
 protected:
  // The members are already built when this body runs, so prefix_ is ready for LoadEngine. A
  // failed load leaves engine_ null, which is why the tests assert on it before they start a
  // store.
  ZmCookieStoreTest() { engine_ = LoadEngine(ZM_ENGINE_MODULE, "CookieEngine.dll"); }
  // The store goes first because its destruction takes its callbacks back out of the engine, and
  // that needs the module still loaded.
  ~ZmCookieStoreTest() override {
    store_.reset();
    if (engine_ != nullptr) {
      FreeLibrary(engine_);
    }
  }

  // Under a name of its own: the application's tests in this program bind another engine as HTMLayout.dll.
  HMODULE LoadEngine(const char* build, const std::string& name) {
    const std::filesystem::path folder = prefix_.Root() / "drive_c" / "Program";
    std::filesystem::create_directories(folder);
    // Without copy options copy_file throws when the target exists, so a second engine in the same
    // prefix needs another file name.
    std::filesystem::copy_file(build, folder / name);
    // The name is widened byte by byte, which is right for ASCII names only. The altered search
    // path looks for the module's own dependencies beside it and needs the absolute path given
    // here.
    return LoadLibraryExW((u"C:\\Program\\" + std::u16string(name.begin(), name.end())).c_str(), nullptr,
                          LOAD_WITH_ALTERED_SEARCH_PATH);
  }

  // A new store, as a new run of the program makes it, registered with the engine.
  ZmCookieStore& StartStore() {
    // The old store is destroyed before the new one is made, so two are never registered or
    // reading the file at once. Destruction does not save: a test that wants its cookies in the
    // file calls SaveCookieStore first.
    store_.reset();
    store_ = std::make_unique<ZmCookieStore>(&RoamingFolder);
    // The exports carry stdcall decoration, where "@24" is the size of the arguments in bytes.
    // GetProcAddress gives null for an export the module lacks, and the store has to accept that
    // for either setter it may miss.
    store_->RegisterCookieCallbacks(reinterpret_cast<ZmCookieStore::CookieStoreSetter>(
                                        GetProcAddress(engine_, "_HTMLayoutSetCookieStoreCallback@24")),
                                    reinterpret_cast<ZmCookieStore::BuildCookieSetter>(
                                        GetProcAddress(engine_, "_HTMLayoutSetBuildCookieCallback@24")));
    return *store_;
  }

  // For tests that do not care about expiry: the cookie lives one second past the clock's start,
  // so it counts as live until a test advances the clock.
  static void EngineStores(const std::u16string& name, const std::u16string& content, const std::u16string& path) {
    EngineStores(name.c_str(), content.c_str(), path.c_str(), kNow + 1);
  }
  static void EngineStores(const char16_t* name, const char16_t* content, const char16_t* path, LONGLONG expiry) {
    const hlengine::CookieStore& store = hlengine::CookieStoreCallback();
    // A failed ASSERT leaves just this helper, not the test that called it. EngineBuilds returns a
    // value, where ASSERT cannot be used, and so it has an EXPECT instead.
    ASSERT_TRUE(store);
    store(name, content, path, expiry);
  }
  // The header the engine would send, with the count it was answered.
  static std::pair<UINT, std::u16string> EngineBuilds(const char16_t* path) {
    const hlengine::BuildCookie& build = hlengine::BuildCookieCallback();
    EXPECT_TRUE(build);
    // The first call has no buffer and asks for the size. The count includes the terminator, and 0
    // means that the store has no such path.
    const UINT count = build(path, nullptr, 0);
    std::u16string buffer(count, u'#');
    if (count != 0) {
      EXPECT_EQ(build(path, buffer.data(), count), count);
      // Drops the terminator, so callers compare plain header text. A path with no live cookie
      // gives a count of 9 and the text "Cookie: ".
      buffer.pop_back();
    }
    return {count, buffer};
  }
  // The numbers below `count` whose paths have cookies.
  static std::vector<int> NumberedPathsWithCookies(int count) {
    std::vector<int> numbers;
    for (int number = 0; number < count; ++number) {
      // A path whose cookies have all expired still answers 9, so this finds the paths the store
      // holds, whether or not their cookies are live.
      if (EngineBuilds(NumberedPath(number).c_str()).first != 0) {
        numbers.push_back(number);
      }
    }
    return numbers;
  }

  // The host side of Cache\HTMLayout.xml below the folder that RoamingFolder returns.
  std::filesystem::path HostCookieFile() const {
    return prefix_.Root() / "drive_c" / "Users" / "user" / "AppData" / "Roaming" / "ZEMRO Software" / "Zemro" /
           "Cache" / "HTMLayout.xml";
  }
  // A missing file reads as an empty string too, so a test that has to tell the two apart checks
  // for existence as well.
  std::string FileBytes() const {
    std::ifstream in(HostCookieFile(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // Makes the folder first, since a test may write the file before any store has saved, and
  // replaces whatever the file held.
  void WriteFileBytes(const std::string& bytes) const {
    std::filesystem::create_directories(HostCookieFile().parent_path());
    std::ofstream(HostCookieFile(), std::ios::binary) << bytes;
  }

  // Members are destroyed in reverse order, so the prefix with its files outlives everything below
  // it, and the clock outlives the scope that refers to it.
  machine::TemporaryPrefix prefix_;
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  HMODULE engine_ = nullptr;
  std::unique_ptr<ZmCookieStore> store_;
};

TEST_F(ZmCookieStoreTest, TheHeaderHoldsThePathsLiveCookiesInNameOrder) {
  ASSERT_NE(engine_, nullptr);
  StartStore();
  EngineStores(u"b", u"2", u"/two", kNow + 60);
  EngineStores(u"a", u"1", u"/two", kNow + 60);
  // Cookies that are already expired are accepted by the store. They are left out when the header
  // is built, not when they arrive.
  EngineStores(u"gone", u"x", u"/two", kNow - 1);
  EngineStores(u"now", u"x", u"/now", kNow);
  EngineStores(u"s", u"old", u"/again", kNow + 1);
  EngineStores(u"s", u"new", u"/again", kNow + 5);
  struct Case {
    const char16_t* path;
    UINT count;
    std::u16string header;
  };
  // The counts are the header's length plus the terminator: "Cookie: " is 8 units and "a=1; " and
  // "b=2; " are 5 each, so "/two" gives 8 + 10 + 1 = 19. For "/again" the second value replaced
  // the first, which gives 8 + 7 + 1 = 16.
  const Case cases[] = {
      {u"/two", 19, u"Cookie: a=1; b=2; "},
      // Expiring exactly now is expired.
      {u"/now", 9, u"Cookie: "},
      {u"/again", 16, u"Cookie: s=new; "},
      // Paths are matched whole and with their case.
      {u"/Two", 0, u""},
      {u"/tw", 0, u""},
      {u"", 0, u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EngineBuilds(c.path), std::make_pair(c.count, c.header)) << std::string(c.path, c.path + 3);
  }
  // The last cookie under "/again" was stored until kNow + 5. Expiry is judged when the header is
  // asked for, so the same store now answers with the bare prefix.
  clock_.Advance(5000);
  EXPECT_EQ(EngineBuilds(u"/again").second, u"Cookie: ");
}

TEST_F(ZmCookieStoreTest, ABufferGetsTheHeaderOnlyWhenItHoldsItWithItsTerminator) {
  ASSERT_NE(engine_, nullptr);
  StartStore();
  EngineStores(u"id", u"42", u"/p", kNow + 1);
  const hlengine::BuildCookie& build = hlengine::BuildCookieCallback();
  const std::u16string header = u"Cookie: id=42; ";
  std::u16string buffer(header.size() + 1, u'#');
  // The header is 15 units and needs 16 with its terminator. Offered 15, the store reports 16 and
  // writes nothing, not even a shortened header, so the '#' fill has to survive.
  EXPECT_EQ(build(u"/p", buffer.data(), static_cast<UINT>(header.size())), header.size() + 1);
  EXPECT_EQ(buffer, std::u16string(header.size() + 1, u'#'));
  EXPECT_EQ(build(u"/p", buffer.data(), static_cast<UINT>(buffer.size())), header.size() + 1);
  EXPECT_EQ(buffer, header + u'\0');
  // A path never stored leaves the buffer alone.
  EXPECT_EQ(build(u"/q", buffer.data(), static_cast<UINT>(buffer.size())), 0u);
  EXPECT_EQ(buffer, header + u'\0');
}

TEST_F(ZmCookieStoreTest, AModuleWithoutTheStoreSetterStillGetsTheHeadersOfTheFile) {
  // The fixture has already loaded the full engine. Putting the partial one in engine_ lets the
  // destructor free the right module.
  FreeLibrary(engine_);
  engine_ = LoadEngine(ZM_ENGINE_MODULE_PARTIAL, "PartialEngine.dll");
  ASSERT_NE(engine_, nullptr);
  // The file has to be in place before StartStore, because a store reads it while it is being
  // started.
  WriteFileBytes(kOneCookieFile);
  StartStore();
  EXPECT_FALSE(hlengine::CookieStoreCallback());
  EXPECT_EQ(EngineBuilds(u"/p").second, u"Cookie: k=v; ");
}

TEST_F(ZmCookieStoreTest, TheSavedFileFollowsTheArchiveLayoutAndIsTheUsersAlone) {
  ASSERT_NE(engine_, nullptr);
  ZmCookieStore& store = StartStore();
  // This cookie is already expired and arrives before "a". The file below still holds it, after
  // "a" and with its content escaped, so saving sorts by name and does not filter by expiry.
  EngineStores(u"b", u"<2&>", u"/a", kNow - 10);
  EngineStores(u"a", u"1", u"/a", kNow + 10);
  EngineStores(u"c", u"3", u"/c", 7);
  // The "Cache" folder does not exist yet: saving makes it.
  ASSERT_FALSE(std::filesystem::exists(HostCookieFile().parent_path()));
  store.SaveCookieStore();
  // The class attributes stand on the first element of each type only. The second item and its
  // cookie, and everything under "/c", are written bare, and the loader has to accept both forms.
  EXPECT_EQ(FileBytes(),
            "<cookies class_id=\"0\" tracking_level=\"0\" version=\"0\">\n"
            "\t<count>2</count>\n"
            "\t<item_version>0</item_version>\n"
            "\t<item class_id=\"1\" tracking_level=\"0\" version=\"0\">\n"
            "\t\t<first>/a</first>\n"
            "\t\t<second class_id=\"2\" tracking_level=\"0\" version=\"0\">\n"
            "\t\t\t<count>2</count>\n"
            "\t\t\t<item_version>0</item_version>\n"
            "\t\t\t<item class_id=\"3\" tracking_level=\"0\" version=\"0\">\n"
            "\t\t\t\t<first>a</first>\n"
            "\t\t\t\t<second class_id=\"4\" tracking_level=\"0\" version=\"0\">\n"
            "\t\t\t\t\t<name>a</name>\n"
            "\t\t\t\t\t<content>1</content>\n"
            "\t\t\t\t\t<path>/a</path>\n"
            "\t\t\t\t\t<expiration>1735689610</expiration>\n"
            "\t\t\t\t</second>\n"
            "\t\t\t</item>\n"
            "\t\t\t<item>\n"
            "\t\t\t\t<first>b</first>\n"
            "\t\t\t\t<second>\n"
            "\t\t\t\t\t<name>b</name>\n"
            "\t\t\t\t\t<content>&lt;2&amp;&gt;</content>\n"
            "\t\t\t\t\t<path>/a</path>\n"
            "\t\t\t\t\t<expiration>1735689590</expiration>\n"
            "\t\t\t\t</second>\n"
            "\t\t\t</item>\n"
            "\t\t</second>\n"
            "\t</item>\n"
            "\t<item>\n"
            "\t\t<first>/c</first>\n"
            "\t\t<second>\n"
            "\t\t\t<count>1</count>\n"
            "\t\t\t<item_version>0</item_version>\n"
            "\t\t\t<item>\n"
            "\t\t\t\t<first>c</first>\n"
            "\t\t\t\t<second>\n"
            "\t\t\t\t\t<name>c</name>\n"
            "\t\t\t\t\t<content>3</content>\n"
            "\t\t\t\t\t<path>/c</path>\n"
            "\t\t\t\t\t<expiration>7</expiration>\n"
            "\t\t\t\t</second>\n"
            "\t\t\t</item>\n"
            "\t\t</second>\n"
            "\t</item>\n"
            "</cookies>\n\n");
  struct stat status {};
  ASSERT_EQ(::stat(HostCookieFile().c_str(), &status), 0);
  // Read and write for the owner and nothing for anyone else, since cookies can carry a login.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_FALSE(std::filesystem::exists(HostCookieFile().string() + ".new"));
}

TEST_F(ZmCookieStoreTest, ASavedStoreLoadsBackEqualAndSavesTheSameBytes) {
  ASSERT_NE(engine_, nullptr);
  StartStore();
  // The text holds accented letters and a character that takes two UTF-16 units, so a conversion
  // that handles units singly would not bring it back equal.
  EngineStores(u"session", u"\u00e9t\u00e9 \U0001F36A", u"/a", kNow + 100);
  EngineStores(u"old", u"x", u"/a", kNow - 100);
  EngineStores(u"k", u"", u"/b?q=1", kNow + 1);
  store_->SaveCookieStore();
  const std::string saved = FileBytes();
  ASSERT_FALSE(saved.empty());

  ZmCookieStore& next = StartStore();
  EXPECT_EQ(EngineBuilds(u"/a").second, u"Cookie: session=\u00e9t\u00e9 \U0001F36A; ");
  EXPECT_EQ(EngineBuilds(u"/b?q=1").second, u"Cookie: k=; ");
  next.SaveCookieStore();
  // The header never shows the expired cookie "old". Equal bytes show that it was loaded too,
  // along with each expiration.
  EXPECT_EQ(FileBytes(), saved);
}

TEST_F(ZmCookieStoreTest, LoadingKeepsTheStoreForNoFileAndWhatWasReadOfADamagedOne) {
  ASSERT_NE(engine_, nullptr);
  ZmCookieStore& store = StartStore();
  EngineStores(u"kept", u"1", u"/p", kNow + 1);
  // Nothing has been saved yet, so there is no file. A missing file and an empty one both leave
  // the cookies in memory as they are.
  store.LoadCookieStore();
  EXPECT_EQ(EngineBuilds(u"/p").second, u"Cookie: kept=1; ");
  WriteFileBytes("");
  store.LoadCookieStore();
  EXPECT_EQ(EngineBuilds(u"/p").second, u"Cookie: kept=1; ");

  // The first path is whole, the second breaks off inside its cookies.
  WriteFileBytes(
      "<cookies class_id=\"0\" tracking_level=\"0\" version=\"0\"><count>2</count><item_version>0</item_version>"
      "<item class_id=\"1\" tracking_level=\"0\" version=\"0\"><first>/first</first>"
      "<second class_id=\"2\" tracking_level=\"0\" version=\"0\"><count>1</count><item_version>0</item_version>"
      "<item class_id=\"3\" tracking_level=\"0\" version=\"0\"><first>k</first>"
      "<second class_id=\"4\" tracking_level=\"0\" version=\"0\"><name>k</name><content>v</content>"
      "<path>/first</path><expiration>1800000000</expiration></second></item></second></item>"
      "<item><first>/second</first><second><count>1</count><item_version>0</item_version><item><first>j");
  store.LoadCookieStore();
  // A load from a file with content replaces the store, even when the archive breaks off. Pairs
  // read to their end stay, and the path that was cut short is dropped whole.
  EXPECT_EQ(EngineBuilds(u"/first").second, u"Cookie: k=v; ");
  EXPECT_EQ(EngineBuilds(u"/second").first, 0u);
  // What the store held before is gone.
  EXPECT_EQ(EngineBuilds(u"/p").first, 0u);

  // Nothing can be read from this text, so the same rule leaves the store empty instead of keeping
  // "/first".
  WriteFileBytes("not a cookie file");
  store.LoadCookieStore();
  EXPECT_EQ(EngineBuilds(u"/first").first, 0u);
}

TEST_F(ZmCookieStoreTest, AFailedWriteLeavesThePreviousFileWhole) {
  ASSERT_NE(engine_, nullptr);
  ZmCookieStore& store = StartStore();
  EngineStores(u"a", u"1", u"/p", kNow + 1);
  store.SaveCookieStore();
  const std::string before = FileBytes();
  EngineStores(u"b", u"2", u"/p", kNow + 1);
  {
    // The file's first tag alone is 53 bytes, so a budget of 40 cannot cover a save. The budget
    // ends with this block, and the save after it goes through.
    const fs::WriteBudget diskFull(40);
    store.SaveCookieStore();
  }
  EXPECT_EQ(FileBytes(), before);
  // Neither a changed file nor a leftover ".new" may remain after the failure. The cookie "b" is
  // still in memory, which is why the later save changes the file.
  EXPECT_FALSE(std::filesystem::exists(HostCookieFile().string() + ".new"));
  store.SaveCookieStore();
  EXPECT_NE(FileBytes(), before);
}

TEST_F(ZmCookieStoreTest, AClosedStoreChangesNothing) {
  ASSERT_NE(engine_, nullptr);
  ZmCookieStore& store = StartStore();
  EngineStores(u"a", u"1", u"/p", kNow + 1);
  store.SaveCookieStore();
  const std::string saved = FileBytes();
  store.Close();
  // After Close the callbacks stay registered, and EngineBuilds still finds one. The store just
  // answers 0 for a path it held a moment ago.
  EXPECT_EQ(EngineBuilds(u"/p").first, 0u);
  EngineStores(u"b", u"2", u"/q", kNow + 1);
  store.SaveCookieStore();
  EXPECT_EQ(FileBytes(), saved);
  // Emptying the file makes any later write visible: neither loading nor saving may bring a closed
  // store back to life.
  WriteFileBytes("");
  store.LoadCookieStore();
  store.SaveCookieStore();
  EXPECT_EQ(FileBytes(), "");
}

TEST_F(ZmCookieStoreTest, TheEngineGetsNoCallbackOfAStoreThatIsGone) {
  ASSERT_NE(engine_, nullptr);
  StartStore();
  store_.reset();
  EXPECT_FALSE(hlengine::CookieStoreCallback());
  EXPECT_FALSE(hlengine::BuildCookieCallback());
}

TEST_F(ZmCookieStoreTest, TwoEngineThreadsAtOnceAreSerialised) {
  ASSERT_NE(engine_, nullptr);
  StartStore();
  constexpr int kRounds = 200;
  auto work = [](const char16_t* path) {
    for (int round = 0; round < kRounds; ++round) {
      // The names run through "na" to "nz". 200 rounds pass over all 26 several times, so both
      // threads keep replacing the same cookies under "/shared".
      const std::u16string name = u"n" + std::u16string(1, static_cast<char16_t>(u'a' + round % 26));
      hlengine::CookieStoreCallback()(name.c_str(), u"v", path, kNow + 1);
      hlengine::BuildCookieCallback()(path, nullptr, 0);
      hlengine::BuildCookieCallback()(u"/shared", nullptr, 0);
      hlengine::CookieStoreCallback()(name.c_str(), u"v", u"/shared", kNow + 1);
    }
  };
  std::thread first(work, u"/one");
  std::thread second(work, u"/two");
  first.join();
  second.join();
  // 26 names of two letters ("nX=v; ", 6 units each) after the prefix, and the terminator.
  for (const char16_t* path : {u"/one", u"/two", u"/shared"}) {
    // 8 + 156 + 1 = 165 units for each path. A lost cookie would make the count smaller, and one
    // stored twice would make it larger.
    EXPECT_EQ(EngineBuilds(path).first, 8u + 26u * 6u + 1u);
  }
}

TEST_F(ZmCookieStoreTest, AFileOverTheCeilingIsLoggedLeftUnreadAndReplacedByTheNextSave) {
  ASSERT_NE(engine_, nullptr);
  const UiLogFile log(prefix_);
  struct Case {
    uint64_t bytes;
    bool loaded;
  };
  // The ceiling itself is still allowed. The log keeps its lines from one case to the next, so the
  // case that must log nothing has to come first.
  const Case cases[] = {
      {ZmCookieStore::kMaxFileBytes, true},
      {ZmCookieStore::kMaxFileBytes + 1, false},
  };
  const std::string logged = "HTMLayout.xml not loaded: " + std::to_string(ZmCookieStore::kMaxFileBytes + 1) +
                             " bytes, more than " + std::to_string(ZmCookieStore::kMaxFileBytes) +
                             "; the next save replaces it";
  for (const Case& c : cases) {
    // Line ends after the archive's end make the file larger and leave what it holds.
    std::string bytes = kOneCookieFile;
    bytes.resize(c.bytes, '\n');
    WriteFileBytes(bytes);
    StartStore();
    EXPECT_EQ(EngineBuilds(u"/p").first != 0, c.loaded) << c.bytes;
    // The comparison sits inside EXPECT_TRUE so that a failure reports the size and not two whole
    // files.
    EXPECT_TRUE(FileBytes() == bytes) << c.bytes;
    EXPECT_EQ(log.Text().find(logged) != std::string::npos, !c.loaded) << c.bytes;
  }
  EngineStores(u"new", u"1", u"/q");
  store_->SaveCookieStore();
  // The store started empty after refusing the file, so the save holds one cookie and none of the
  // padding.
  EXPECT_LT(FileBytes().size(), 1024u);
  StartStore();
  EXPECT_EQ(EngineBuilds(u"/q").second, u"Cookie: new=1; ");
  EXPECT_EQ(EngineBuilds(u"/p").first, 0u);
}

TEST_F(ZmCookieStoreTest, ACookieWhoseNameAndValuePassTheLimitIsRefusedAndTheOneStoredBeforeStays) {
  ASSERT_NE(engine_, nullptr);
  StartStore();
  constexpr size_t kLimit = ZmCookieStore::kMaxCookieText;
  struct Case {
    size_t nameLength;
    size_t contentLength;
    bool stored;
  };
  // The rule is that name and value together may reach the limit but not pass it, counted in
  // UTF-16 units.
  const Case cases[] = {
      // The value alone at the limit and past it.
      {1, kLimit - 1, true},
      {1, kLimit, false},
      // The name counts as much as the value.
      {kLimit / 2, kLimit / 2, true},
      {kLimit / 2 + 1, kLimit / 2, false},
      {kLimit - 3, 3, true},
      {kLimit - 3, 4, false},
      {1, 1024 * 1024, false},
  };
  int number = 0;
  for (const Case& c : cases) {
    const std::u16string path = NumberedPath(number++);
    const std::u16string name(c.nameLength, u'n');
    // Stored first so that a refusal has something to leave in place. The longest name in the
    // table is kLimit - 3, which leaves exactly enough room for the three units of "old".
    EngineStores(name, u"old", path);
    EngineStores(name, std::u16string(c.contentLength, u'v'), path);
    // "Cookie: ", the name, "=", the content, "; " and the terminator.
    const size_t content = c.stored ? c.contentLength : 3;
    // With a one-unit name and a refused value, "old" stays: 8 + 1 + 1 + 3 + 2 + 1 = 16.
    EXPECT_EQ(EngineBuilds(path.c_str()).first, 8 + c.nameLength + 1 + content + 2 + 1) << number;
  }
  // A cookie refused the first time it comes leaves no path behind.
  EngineStores(u"n", std::u16string(kLimit, u'v'), u"/new");
  // The count must be 0. An entry made for the path before the refusal would answer 9.
  EXPECT_EQ(EngineBuilds(u"/new").first, 0u);
}

TEST_F(ZmCookieStoreTest, AFullStoreDropsTheCookiesStoredLongestAgoAndSavesAFileThatLoadsWhole) {
  ASSERT_NE(engine_, nullptr);
  StartStore();
  // Quotation marks take the most room in the file: a full store of them writes the largest file there is.
  const std::u16string content(ZmCookieStore::kMaxCookieText - 1, u'"');
  // The path and the name are written twice each.
  const uint64_t cookieBytes =
      ZmCookieStore::kRecordBytes + ZmCookieStore::kMaxBytesPerCharacter * (2 * 5 + 2 * 1 + content.size());
  // Rounded down, so one more cookie of this size would not fit. NumberedPath has four digits, so
  // capacity + 3 must not pass 10,000 or paths would repeat.
  const auto capacity = static_cast<int>(ZmCookieStore::kMaxStoreBytes / cookieBytes);
  for (int number = 0; number < capacity; ++number) {
    EngineStores(u"n", content, NumberedPath(number));
  }
  std::vector<int> all(capacity);
  std::iota(all.begin(), all.end(), 0);
  // Looks three numbers further than were stored, the same range the later checks use, so a path
  // that should not be there would show.
  EXPECT_EQ(NumberedPathsWithCookies(capacity + 3), all);

  // Storing the oldest again makes it the newest.
  EngineStores(u"n", content, NumberedPath(0));
  EngineStores(u"n", content, NumberedPath(capacity));
  EngineStores(u"n", content, NumberedPath(capacity + 1));
  std::vector<int> kept = {0};
  for (int number = 3; number < capacity + 2; ++number) {
    kept.push_back(number);
  }
  EXPECT_EQ(NumberedPathsWithCookies(capacity + 3), kept);

  store_->SaveCookieStore();
  // Ties the two limits together: a store filled to its own limit has to save a file that the next
  // start does not refuse for its size.
  EXPECT_LE(FileBytes().size(), ZmCookieStore::kMaxFileBytes);
  StartStore();
  EXPECT_EQ(NumberedPathsWithCookies(capacity + 3), kept);
  EXPECT_EQ(EngineBuilds(NumberedPath(5).c_str()).second, u"Cookie: n=" + content + u"; ");
  // The file's cookies are older than any stored since, and the file keeps no age: its first goes first.
  EngineStores(u"n", content, NumberedPath(capacity + 2));
  // Before the save 0 was newer than 3. After loading, age follows the order in the file, where
  // "/0000" stands first, so 0 is the one dropped.
  kept.erase(kept.begin());
  kept.push_back(capacity + 2);
  EXPECT_EQ(NumberedPathsWithCookies(capacity + 3), kept);
}

}  // namespace
