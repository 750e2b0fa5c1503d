/*
 * Checks the way from a resource URL to its data, first the path helpers on their own and then the
 * loader and the application object that owns it. A loader finds its folder beside the program's
 * path, which is process-wide state, so that path has to be set before a loader is constructed.
 * The fixture does this and creates the matching folder inside a temporary prefix, where drive_c
 * stands for drive C. AskedLoader replaces the lookups to show which name and type a URL leads to,
 * while the plain loader reads real files and modules.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Utf.h"
#include "htmlui/resources/BrowserResourcePaths.h"
#include "htmlui/resources/ResourceLoader.h"
#include "htmlui/resources/UIApp.h"
#include "htmlui/testing/TrackedEntries.h"
#include "machine/TemporaryPrefix.h"
#include "modules/Modules.h"
#include "shell/Shell.h"
#include "win32/Display.h"

namespace {

using kdw::common_ui::LoadRequest;
using kdw::common_ui::ResourceData;
using kdw::common_ui::ResourceLoader;

const std::filesystem::path kModules = ZM_HTMLUI_TEST_MODULES;
constexpr char16_t kProgram[] = u"C:\\Program Files\\ZEMRO Software\\Zemro\\zemroui.exe";

// A Windows resource type is either a small number stored in the pointer or a pointer to text. The
// number must be recognised first, since reading it as text would access an invalid address.
// RT_HTML, for instance, becomes "#23".
std::string TypeText(LPCWSTR type) {
  return IS_INTRESOURCE(type) ? "#" + std::to_string(reinterpret_cast<uintptr_t>(type)) : crt::Utf16ToUtf8(type);
}

TEST(BrowserResourcePaths, SchemesAreComparedExactly) {
  // Kind 6 is the answer for whatever matches no other scheme, including plain http, an empty URL
  // and "RES:", because case counts.
  const std::pair<const char16_t*, int> rows[] = {
      {u"file:///index.html", 1},
      {u"res:img/ok.png", 2},
      {u"https://example.com/", 4},
      {u"elem:12", 5},
      {u"chrome-devtools://x", 7},
      {u"http://example.com/", 6},
      {u"RES:img/ok.png", 6},
      {u"no scheme", 6},
      {u"", 6},
  };
  for (const auto& [url, kind] : rows) {
    EXPECT_EQ(kdw::common_ui::GetUrlSchemeKind(url), kind) << crt::Utf16ToUtf8(url);
  }
}

TEST(BrowserResourcePaths, MimeTypesComeFromTheExtensionAfterTheLastBackslash) {
  // The comparison is case-sensitive and text/html is the fallback, so "a.PNG" gets text/html
  // while "dir\a.png" gets image/png.
  const std::pair<const char16_t*, const char16_t*> rows[] = {
      {u"a.htm", u"text/html"},
      {u"a.html", u"text/html"},
      {u"a.css", u"text/css"},
      {u"a.js", u"application/javascript"},
      {u"a.xml", u"application/xml"},
      {u"a.dtd", u"application/xml+dtd"},
      {u"a.xsl", u"application/xslt+xml"},
      {u"a.xslt", u"application/xslt+xml"},
      {u"a.gif", u"image/gif"},
      {u"a.jpg", u"image/jpeg"},
      {u"a.jpeg", u"image/jpeg"},
      {u"dir\\a.png", u"image/png"},
      {u"a.svg", u"image/svg+xml"},
      {u"a.PNG", u"text/html"},
      {u"a.bin", u"text/html"},
      {u"noextension", u"text/html"},
      {u"skin.v2\\readme", u"text/html"},
  };
  for (const auto& [path, type] : rows) {
    EXPECT_EQ(kdw::common_ui::GetMimeTypeForPath(path), type) << crt::Utf16ToUtf8(path);
  }
  // The dot in "skin.v2" stands before the last backslash and so belongs to the folder. In the
  // next line the search begins after that backslash and finds ".htm".
  EXPECT_FALSE(kdw::common_ui::FindFileExtension(u"skin.v2\\readme"));
  EXPECT_EQ(kdw::common_ui::FindFileExtension(u"skin.v2\\page.htm"), u".htm");
}

TEST(BrowserResourcePaths, ResourceTypesFollowTheExactEnding) {
  // The whole ending has to match: "a.json" does not count as ".js", and "A.CSS" does not count as
  // ".css". Both fall to HTML_IMG, the type for names that match no listed ending.
  const std::pair<const char16_t*, std::string> rows[] = {
      {u"a.css", "#23"}, {u"a.htm", "#23"},           {u"a.html", "#23"},     {u"a.js", "#23"},
      {u"a.cur", "#1"},  {u"img/ok.png", "HTML_IMG"}, {u"A.CSS", "HTML_IMG"}, {u"a.json", "HTML_IMG"},
  };
  for (const auto& [path, type] : rows) {
    EXPECT_EQ(TypeText(kdw::common_ui::GetResourceTypeForName(path)), type) << crt::Utf16ToUtf8(path);
  }
}

TEST(BrowserResourcePaths, ResourceNamesUpperCaseOnlyAsciiLetters) {
  // Changed in place: the prefix is added, and slash, dash, dot and backslash each become an
  // underscore. The two letters outside ASCII stay as they are, whatever a locale would make of
  // them.
  std::u16string name = u"img/ok-1.png\\\u00e9\u00df";
  kdw::common_ui::MakeResourceName(name);
  EXPECT_EQ(name, u"IDR_HTM_IMG_OK_1_PNG_\u00e9\u00df");
}

TEST(BrowserResourcePaths, FilePathsStayBelowTheResourceFolder) {
  // A ".." counts as a step upwards only when it is a whole path segment, so "a..b/c" is accepted.
  // Both slashes separate segments, and paths with a drive, a leading backslash or a server are
  // refused even without "..".
  const std::pair<const char16_t*, bool> rows[] = {
      {u"index.html", true},    {u"img/ok.png", true},   {u"img\\ok.png", true}, {u"a..b/c", true},
      {u"../secret", false},    {u"img/../../x", false}, {u"img\\..\\x", false}, {u"..", false},
      {u"C:/Windows/x", false}, {u"c:x", false},         {u"\\root.txt", false}, {u"\\\\server\\share", false},
  };
  for (const auto& [path, confined] : rows) {
    EXPECT_EQ(kdw::common_ui::IsConfinedResourcePath(path), confined) << crt::Utf16ToUtf8(path);
  }
}

TEST(BrowserResourcePaths, TheScaleIsTheMeanDpiOverNinetySix) {
  win32::Display display = win32::CurrentDisplay();
  display.dpi = 96;
  {
    // The display applies for the lifetime of this object. The inner block ends it before the
    // second one is installed, where 144 / 96 gives 150 percent.
    win32::ScopedDisplay standard(display);
    EXPECT_DOUBLE_EQ(kdw::common_ui::GetDpiScalePercent(), 100.0);
  }
  display.dpi = 144;
  win32::ScopedDisplay large(display);
  EXPECT_DOUBLE_EQ(kdw::common_ui::GetDpiScalePercent(), 150.0);
}

// A loader that keeps what it was asked for instead of looking it up.
class AskedLoader : public ResourceLoader {
 public:
  // Answers true without filling in the data, so tests using this loader check the request and not
  // the content.
  bool LoadResource(LPCWSTR name, LPCWSTR type, ResourceData&) override {
    asked.push_back(crt::Utf16ToUtf8(name) + " " + TypeText(type));
    return true;
  }
  bool LoadById(UINT number, std::u16string& text) override {
    asked.push_back("text " + std::to_string(number));
    // Gives the text a recognisable form, so a test can see that it reached the result.
    text = u"text of " + crt::Utf8ToUtf16(std::to_string(number));
    return true;
  }
  std::vector<std::string> asked;
};

// Creates the Resources folder that belongs to kProgram, so a loader built in a test finds it at
// the expected Windows path.
class ResourceLoaderTest : public ::testing::Test {
 protected:
  ResourceLoaderTest() {
    modules::SetProgramPath(kProgram);
    std::filesystem::create_directories(resources_);
  }
  // Some tests replace the program's path. It outlives the fixture, so it is put back for whatever
  // runs next in the same process.
  ~ResourceLoaderTest() override { modules::SetProgramPath(kProgram); }

  void WriteResource(const std::filesystem::path& relative, const std::string& text) {
    std::filesystem::create_directories((resources_ / relative).parent_path());
    // The temporary stream closes at the end of the statement, so the content is on disk before a
    // loader reads it. Binary mode keeps the bytes unchanged.
    std::ofstream(resources_ / relative, std::ios::binary) << text;
  }
  // The kind is taken from the URL and the path is passed separately, so a test can combine a
  // plain file URL with an unusual path.
  static bool Load(ResourceLoader& loader, const char16_t* url, const char16_t* path, ResourceData& result) {
    return loader.Load(LoadRequest{url, path, kdw::common_ui::GetUrlSchemeKind(url), &result});
  }
  static std::string Text(const ResourceData& result) {
    // Distinguishes no data at all from data of length zero, and uses the size because the bytes
    // need not end in a null character.
    return result.data == nullptr ? "<none>" : std::string(reinterpret_cast<const char*>(result.data), result.size);
  }

  // Declared before resources_, whose initialiser calls Root() on it; members are initialised in
  // the order of declaration.
  machine::TemporaryPrefix prefix_;
  std::filesystem::path resources_ =
      prefix_.Root() / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro" / "Resources";
};

TEST_F(ResourceLoaderTest, TheBaseFolderIsResourcesBesideTheProgram) {
  ResourceLoader loader;
  EXPECT_EQ(loader.BaseFolder(), u"C:\\Program Files\\ZEMRO Software\\Zemro\\Resources\\");
  modules::SetProgramPath(u"");
  try {
    // The constructor itself must throw when the path is empty, so the line after it is reached
    // only on failure.
    ResourceLoader nowhere;
    ADD_FAILURE() << "a loader without the program's path";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "GetModuleFileName failed, cannot locate resources");
  }
}

TEST_F(ResourceLoaderTest, ResUrlsNameTheirResourceAndItsType) {
  AskedLoader loader;
  ResourceData result;
  EXPECT_TRUE(Load(loader, u"res:img/ok.png", u"img/ok.png", result));
  // The slashes at both ends are dropped before the name is built, which gives
  // IDR_HTM_SKIN_MAIN_CSS and not a name with extra underscores.
  EXPECT_TRUE(Load(loader, u"res:///skin/main.css/", u"/skin/main.css/", result));
  // Has the same resource name as the request before it but another type: the type is chosen from
  // the path as written, before its letters are upper-cased.
  EXPECT_TRUE(Load(loader, u"res:skin/MAIN.CSS", u"skin/MAIN.CSS", result));
  EXPECT_TRUE(Load(loader, u"res:pointer.cur", u"pointer.cur", result));
  EXPECT_EQ(loader.asked, (std::vector<std::string>{"IDR_HTM_IMG_OK_PNG HTML_IMG", "IDR_HTM_SKIN_MAIN_CSS #23",
                                                    "IDR_HTM_SKIN_MAIN_CSS HTML_IMG", "IDR_HTM_POINTER_CUR #1"}));
}

TEST_F(ResourceLoaderTest, ElemUrlsAskForTheirNumbersTextAndAnswerFalse) {
  AskedLoader loader;
  ResourceData result;
  // The text arrives in result.text although the answer is false, so a caller must look at the
  // text and not just at the returned value.
  EXPECT_FALSE(Load(loader, u"elem:12", u"12", result));
  EXPECT_EQ(result.text, u"text of 12");
  EXPECT_FALSE(Load(loader, u"elem:12a", u"12a", result));
  EXPECT_FALSE(Load(loader, u"elem:", u"", result));
  // This number is larger than a 32-bit UINT can hold. Like "12a" and the empty path it is
  // rejected before LoadById is called, which is why asked ends with the single entry for 12.
  EXPECT_FALSE(Load(loader, u"elem:99999999999", u"99999999999", result));
  EXPECT_FALSE(Load(loader, u"https://example.com/x.png", u"/x.png", result));
  EXPECT_EQ(loader.asked, (std::vector<std::string>{"text 12"}));

  ResourceLoader plain;
  ResourceData nothing;
  EXPECT_FALSE(Load(plain, u"elem:12", u"12", nothing));
  EXPECT_TRUE(nothing.text.empty());
}

TEST_F(ResourceLoaderTest, ResourcesComeFromTheProgramsOwnModule) {
  // The copied library serves as the program's file, so its resources are the ones to be found. It
  // must be in place before the path points to it.
  std::filesystem::copy_file(kModules / "caller.dll", resources_.parent_path() / "program.exe");
  modules::SetProgramPath(u"C:\\Program Files\\ZEMRO Software\\Zemro\\program.exe");
  ResourceLoader loader;
  EXPECT_EQ(loader.GetModule(), GetModuleHandleW(nullptr));
  ResourceData shared;
  ASSERT_TRUE(loader.LoadResource(u"IDR_HTM_SHARED_HTML", RT_HTML, shared));
  EXPECT_NE(shared.resource, nullptr);
  EXPECT_NE(shared.resourceInfo, nullptr);
  EXPECT_FALSE(Text(shared).empty());
  ResourceData missing;
  // The name exists, but under RT_HTML; a resource is found only when name and type both match.
  EXPECT_FALSE(loader.LoadResource(u"IDR_HTM_SHARED_HTML", u"HTML_IMG", missing));
}

TEST_F(ResourceLoaderTest, FileUrlsReadBelowTheResourceFolder) {
  WriteResource("index.html", "<p>index</p>");
  WriteResource("img/ok.png", "png");
  WriteResource("empty.css", "");
  ResourceLoader loader;

  ResourceData index;
  EXPECT_TRUE(Load(loader, u"file:///index.html", u"/index.html/", index));
  EXPECT_EQ(Text(index), "<p>index</p>");
  EXPECT_EQ(index.fullPath, u"C:\\Program Files\\ZEMRO Software\\Zemro\\Resources\\index.html");

  ResourceData image;
  EXPECT_TRUE(Load(loader, u"file:///img/ok.png", u"/img/ok.png", image));
  EXPECT_EQ(Text(image), "png");

  ResourceData empty;
  // Success is reported by the returned value, not by the size, which is 0 here.
  EXPECT_TRUE(Load(loader, u"file:///empty.css", u"/empty.css", empty)) << "an empty file still loads";
  EXPECT_EQ(empty.size, 0u);

  ResourceData missing;
  EXPECT_FALSE(Load(loader, u"file:///absent.html", u"/absent.html", missing));
  EXPECT_EQ(missing.data, nullptr);
  EXPECT_EQ(missing.size, 0u);
}

TEST_F(ResourceLoaderTest, FileUrlsThatLeaveTheResourceFolderLoadNothing) {
  // Puts a file just above the Resources folder, so that the first two paths would reach an
  // existing file if they were followed. Their refusal is therefore not a case of a missing file.
  WriteResource("../zemroui.ini", "secret");
  ResourceLoader loader;
  for (const char16_t* path : {u"/../zemroui.ini", u"/img/..\\..\\zemroui.ini", u"/C:/Program Files/x",
                               u"/\\Program Files\\x", u"//\\\\server\\share\\x"}) {
    ResourceData result;
    EXPECT_FALSE(Load(loader, u"file:///x", path, result)) << crt::Utf16ToUtf8(path);
    EXPECT_EQ(result.data, nullptr);
    // The full path stays empty as well, unlike after a successful load, where it names the file.
    EXPECT_TRUE(result.fullPath.empty());
  }
}

class UIAppTest : public ResourceLoaderTest {};

// The UI language is the derived application's to say.
class LanguageApp : public UIApp {
 public:
  explicit LanguageApp(WORD language) : language_(language) {}
  WORD GetUILanguage() override { return language_; }

 private:
  WORD language_;
};

TEST_F(UIAppTest, TheAppIsCurrentWhileItLivesAndKeepsItsLoader) {
  EXPECT_EQ(UIApp::Current(), nullptr);
  {
    auto loader = std::make_unique<AskedLoader>();
    // The plain pointer is taken before ownership moves to the app, to compare it later. It is
    // valid only as long as the app lives.
    AskedLoader* kept = loader.get();
    UIApp app(std::move(loader));
    EXPECT_EQ(UIApp::Current(), &app);
    EXPECT_EQ(app.GetResourceLoader(), kept);
  }
  EXPECT_EQ(UIApp::Current(), nullptr);
  UIApp withDefault;
  ASSERT_NE(withDefault.GetResourceLoader(), nullptr);
  EXPECT_EQ(withDefault.GetResourceLoader()->BaseFolder(), u"C:\\Program Files\\ZEMRO Software\\Zemro\\Resources\\");
}

// The program folder has no trailing backslash, unlike the loader's base folder.
TEST_F(UIAppTest, FoldersLanguageAndTheShell) {
  UIApp app;
  EXPECT_EQ(app.GetProgramFolder(), u"C:\\Program Files\\ZEMRO Software\\Zemro");
  EXPECT_EQ(app.GetAppDataFolder(), u"C:\\Users\\user\\AppData\\Roaming");
  EXPECT_EQ(app.GetUILanguage(), 1033);
  EXPECT_EQ(app.GetLanguageCode(), u"en");
  EXPECT_EQ(LanguageApp(1028).GetLanguageCode(), u"tw");
  EXPECT_EQ(LanguageApp(1031).GetLanguageCode(), u"de");

  // The recorded calls are shared state, so earlier ones are removed before counting.
  shell::ClearRecordedShellExecutes();
  app.OpenUrl(u"https://example.com/");
  const auto calls = shell::RecordedShellExecutes();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].verb, u"open");
  EXPECT_EQ(calls[0].file, u"https://example.com/");
  EXPECT_EQ(calls[0].owner, nullptr);
  EXPECT_EQ(calls[0].show, 1);

  // The folder is worked out from the path at the time of the call: the same app now answers an
  // empty string, where constructing a loader would throw.
  modules::SetProgramPath(u"");
  EXPECT_EQ(app.GetProgramFolder(), u"");
}

TEST_F(UIAppTest, EventsReachTheLoggersOnlyWhileTheirWorkerRuns) {
  UIApp app;
  // TrackEvent answers 0 with and without a worker, so the result does not tell whether the event
  // was queued. The empty queue checked below does.
  EXPECT_EQ(app.TrackEvent(1, u"cat", u"early", u"label"), 0);
  htmlui::testing::TrackedEntries tracked(app.GetLoggers());
  EXPECT_FALSE(tracked.TakeEntry()) << "no worker: nothing is queued";

  EXPECT_EQ(app.TrackEvent(1, u"cat", u"action", u"label"), 0);
  const auto entry = tracked.TakeEntry();
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->kind, 1);
  // Category and action are joined into one text, each with a slash in front, while the label
  // stays separate.
  EXPECT_EQ(entry->text, u"/cat/action");
  EXPECT_EQ(entry->label, u"label");
}

}  // namespace
