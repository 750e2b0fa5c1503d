/*
 * Tests module loading, resource and string lookup, exported functions and reference counts
 * against a program folder built in a temporary prefix. The fixture puts a resource module, a real
 * shared object and a plain text file there. Load remembers the handles it obtains and the
 * destructor frees them, while Resource turns a lookup into either the content or an error text,
 * so one comparison checks both. The parameterised suites for string blocks and load failures
 * derive from the same fixture.
 */
#include "modules/Modules.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "machine/TemporaryPrefix.h"

namespace {

const std::filesystem::path kFixtures = ZM_TEST_FIXTURES;

// Binary mode, as the result is compared byte for byte with a packed resource.
std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ModulesTest : public ::testing::Test {
 protected:
  ModulesTest() {
    std::filesystem::create_directories(programFolder_);
    std::filesystem::copy_file(ZM_TEST_MODULE, programFolder_ / "CommonRes.dll");
    std::filesystem::copy_file(ZM_TEST_PLUGIN, programFolder_ / "Plugin.dll");
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // test tries to load it.
    std::ofstream(programFolder_ / "notes.txt") << "not a module";
  }
  ~ModulesTest() override {
    // One FreeLibrary for each successful Load keeps the counts balanced. It runs before the
    // members go, while the prefix still exists.
    for (HMODULE module : loaded_) {
      FreeLibrary(module);
    }
  }

  // A failed load is not recorded and nothing else is called after it, so the caller can still
  // read its error with GetLastError.
  HMODULE Load(const char16_t* path, DWORD flags = 0) {
    HMODULE module = LoadLibraryExW(path, nullptr, flags);
    if (module != nullptr) {
      loaded_.push_back(module);
    }
    return module;
  }

  // A missing resource gives text such as "<error 1814>", which tells it apart from a resource
  // that exists but is empty.
  static std::string Resource(HMODULE module, LPCWSTR name, LPCWSTR type) {
    HRSRC found = FindResourceW(module, name, type);
    if (found == nullptr) {
      return "<error " + std::to_string(GetLastError()) + ">";
    }
    HGLOBAL loaded = LoadResource(module, found);
    EXPECT_NE(loaded, nullptr);
    // Built with the explicit size, since content such as a PNG may hold zero bytes.
    return std::string(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
  }

  machine::TemporaryPrefix prefix_;
  // Initialised from prefix_, which must therefore stay declared above it.
  std::filesystem::path programFolder_ = prefix_.Root() / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro";
  std::vector<HMODULE> loaded_;
};

TEST_F(ModulesTest, APackedModuleAnswersItsResourcesByNumberedAndNamedTypes) {
  HMODULE module = Load(u"C:\\Program Files\\ZEMRO Software\\Zemro\\CommonRes.dll", LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(Resource(module, u"IDR_HTM_MAIN_HTML", RT_HTML), FileText(kFixtures / "html" / "main.html"));
  // Checks two things at once: the name matches without regard to case, and 23 is the number
  // behind RT_HTML.
  EXPECT_EQ(Resource(module, u"idr_htm_common_css", MAKEINTRESOURCEW(23)), FileText(kFixtures / "html" / "common.css"));
  EXPECT_EQ(Resource(module, u"IDR_HTM_IMG_LOGO_SMALL_PNG", u"HTML_IMG"),
            FileText(kFixtures / "html" / "img" / "logo-small.png"));
  // "#1215" written as text stands for the numeric id 1215.
  EXPECT_EQ(Resource(module, u"#1215", u"StringsXML"), FileText(kFixtures / "strings.xml"));
  EXPECT_EQ(Resource(module, u"IDR_CONFIG_INI", u"FILE"), "ThemeId=7\r\nThemeVersion=3\r\n");
  // The dialog is present with no content, so the answer is empty text and not an error.
  EXPECT_EQ(Resource(module, MAKEINTRESOURCEW(104), RT_DIALOG), "");
}

TEST_F(ModulesTest, MissingResourcesNameWhatIsMissing) {
  HMODULE module = Load(u"C:\\Program Files\\ZEMRO Software\\Zemro\\CommonRes.dll", LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  // 1813 says the module has no resource of that type; 1814 below says the type exists but the
  // name does not.
  EXPECT_EQ(Resource(module, u"IDR_HTM_MAIN_HTML", RT_CURSOR), "<error 1813>");
  EXPECT_EQ(Resource(module, u"IDR_HTM_ABSENT_HTML", RT_HTML), "<error 1814>");
  // The source file's name is not a resource name.
  EXPECT_EQ(Resource(module, u"main.html", RT_HTML), "<error 1814>");
}

TEST_F(ModulesTest, StringsLoadWholeTruncatedOrInPlace) {
  HMODULE module = Load(u"C:\\Program Files\\ZEMRO Software\\Zemro\\CommonRes.dll", LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  char16_t buffer[64];
  // The count leaves out the terminator: "Hello, world" is 12 characters.
  EXPECT_EQ(LoadStringW(module, 101, buffer, 64), 12);
  EXPECT_EQ(std::u16string(buffer), u"Hello, world");
  EXPECT_EQ(LoadStringW(module, 102, buffer, 64), 26);
  EXPECT_EQ(std::u16string(buffer), u"Two\nlines and a back\\slash");
  // Room for 6 characters holds 5 and the terminator, and the count is that of the shortened text.
  EXPECT_EQ(LoadStringW(module, 101, buffer, 6), 5);
  EXPECT_EQ(std::u16string(buffer), u"Hello");

  // With a size of 0 LoadStringW stores a pointer to the text inside the resource instead of
  // copying it. That text need not be terminated, so the returned length of 4 bounds it below.
  const char16_t* inPlace = nullptr;
  EXPECT_EQ(LoadStringW(module, 65535, reinterpret_cast<LPWSTR>(&inPlace), 0), 4);
  EXPECT_EQ(std::u16string(inPlace, 4), u"Last");

  EXPECT_EQ(LoadStringW(module, 999, buffer, 64), 0);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

// The texts of a string block in the home layout, by their place in the block.
std::vector<std::u16string> BlockTexts(HMODULE module, HRSRC block) {
  const auto* units = static_cast<const char16_t*>(LockResource(LoadResource(module, block)));
  const size_t count = SizeofResource(module, block) / sizeof(char16_t);
  std::vector<std::u16string> texts;
  // Each text is one unit of length followed by its characters: "Hello, world" advances by 13, an
  // empty text by 1.
  for (size_t at = 0; at < count; at += 1 + units[at]) {
    texts.emplace_back(units + at + 1, units[at]);
  }
  return texts;
}

struct StringBlockCase {
  WORD language;
  uint16_t block;
  // Counted from 0, the string id modulo 16: 102 is 6 * 16 + 6, so it has place 6.
  size_t place;
  const char16_t* text;
};

// ModulesTest brings the folder and Load, the second base the parameter.
class StringBlockTest : public ModulesTest, public ::testing::WithParamInterface<StringBlockCase> {};

// The cases also show that language 0 finds the same text as 1033, and that an id without a text
// leaves an empty place instead of shifting the later ones.
TEST_P(StringBlockTest, HoldsSixteenTextsOfItsLanguage) {
  HMODULE module = Load(u"C:\\Program Files\\ZEMRO Software\\Zemro\\CommonRes.dll", LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  HRSRC block = FindResourceExW(module, RT_STRING, MAKEINTRESOURCEW(GetParam().block), GetParam().language);
  ASSERT_NE(block, nullptr);
  const std::vector<std::u16string> texts = BlockTexts(module, block);
  // An assertion that stops the test, because the next line indexes by place.
  ASSERT_EQ(texts.size(), 16u);
  EXPECT_EQ(texts[GetParam().place], GetParam().text);
}

// Block n holds the ids 16(n-1) to 16n-1: 101 is the sixth of block 7, 65535 the last of block 4096.
INSTANTIATE_TEST_SUITE_P(Languages, StringBlockTest,
                         ::testing::Values(StringBlockCase{1033, 7, 5, u"Hello, world"},
                                           StringBlockCase{1033, 7, 6, u"Two\nlines and a back\\slash"},
                                           StringBlockCase{0, 7, 5, u"Hello, world"}, StringBlockCase{1033, 7, 0, u""},
                                           StringBlockCase{1033, 4096, 15, u"Last"},
                                           StringBlockCase{1031, 7, 5, u"Hallo, Welt"},
                                           StringBlockCase{1031, 7, 6, u""}));

TEST_F(ModulesTest, StringBlocksOutsideTheModulesLanguagesOrTablesAreMissing) {
  HMODULE module = Load(u"C:\\Program Files\\ZEMRO Software\\Zemro\\CommonRes.dll", LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  // No string table has language 1036, so the language is what is missing. Below, 1031 has a table
  // but no block 4096, and 1033 has no block 8, so there the name is missing.
  EXPECT_EQ(FindResourceExW(module, RT_STRING, MAKEINTRESOURCEW(7), 1036), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_LANG_NOT_FOUND);
  EXPECT_EQ(FindResourceExW(module, RT_STRING, MAKEINTRESOURCEW(4096), 1031), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(FindResourceExW(module, RT_STRING, MAKEINTRESOURCEW(8), 1033), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  // Resources other than strings carry no language.
  EXPECT_NE(FindResourceExW(module, RT_HTML, u"IDR_HTM_MAIN_HTML", 1036), nullptr);
  // The module's own table is what the language-less lookup reads.
  HRSRC own = FindResourceW(module, MAKEINTRESOURCEW(7), RT_STRING);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(BlockTexts(module, own)[5], u"Hello, world");
}

TEST_F(ModulesTest, SharedObjectsExportTheirFunctions) {
  // The path differs in case from the file on disk, yet must find it; the file name read back
  // below has the spelling on disk.
  HMODULE plugin = Load(u"c:\\PROGRAM FILES\\zemro software\\zemro\\plugin.dll");
  ASSERT_NE(plugin, nullptr);
  auto answer = reinterpret_cast<int (*)()>(GetProcAddress(plugin, "ZmTestPluginAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(GetProcAddress(plugin, "Absent"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  // A loaded module is found by its bare name as well as by its full path, in either case without
  // regard to letter case or with the exact one.
  EXPECT_EQ(GetModuleHandleW(u"PLUGIN.DLL"), plugin);
  EXPECT_EQ(GetModuleHandleW(u"C:\\Program Files\\ZEMRO Software\\Zemro\\Plugin.dll"), plugin);
  char16_t path[260];
  // 48 characters, without the terminator.
  EXPECT_EQ(GetModuleFileNameW(plugin, path, 260), 48u);
  EXPECT_EQ(std::u16string(path), u"C:\\Program Files\\ZEMRO Software\\Zemro\\Plugin.dll");
}

TEST_F(ModulesTest, ModulesAreCountedAndUnloadedWithTheirLastReference) {
  // Calls LoadLibraryW directly, since Load would have the destructor free these handles a second
  // time.
  HMODULE first = LoadLibraryW(u"C:\\Program Files\\ZEMRO Software\\Zemro\\Plugin.dll");
  // The bare name reaches the module already loaded and adds a reference to it.
  HMODULE second = LoadLibraryW(u"Plugin.dll");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_TRUE(FreeLibrary(first));
  // One of the two references is left, so the module must still be there.
  EXPECT_EQ(GetModuleHandleW(u"Plugin.dll"), first);
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_EQ(GetModuleHandleW(u"Plugin.dll"), nullptr);
  // The handle went with its last reference, so freeing it again is refused.
  EXPECT_FALSE(FreeLibrary(second));
}

TEST_F(ModulesTest, ADataFileLoadOfASharedObjectRunsNoCode) {
  HMODULE plugin = Load(u"C:\\Program Files\\ZEMRO Software\\Zemro\\Plugin.dll", LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(plugin, nullptr);
  // The same lookup succeeds after an ordinary load; opened as a data file, the module offers no
  // functions.
  EXPECT_EQ(GetProcAddress(plugin, "ZmTestPluginAnswer"), nullptr);
}

struct LoadFailure {
  const char16_t* path;
  DWORD error;
};

class ModuleLoadFailureTest : public ModulesTest, public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(ModuleLoadFailureTest, AnswersNullWithTheReason) {
  // The error must be read straight after this call, before another one can replace it.
  EXPECT_EQ(Load(GetParam().path), nullptr);
  EXPECT_EQ(GetLastError(), GetParam().error);
}

// A folder counts as not found, while a file that exists but is no module has a bad format. A
// network path and an empty one are refused for the path itself.
INSTANTIATE_TEST_SUITE_P(
    Paths, ModuleLoadFailureTest,
    ::testing::Values(LoadFailure{u"C:\\Absent\\x.dll", ERROR_MOD_NOT_FOUND},
                      LoadFailure{u"Absent.dll", ERROR_MOD_NOT_FOUND},
                      LoadFailure{u"C:\\Program Files\\ZEMRO Software\\Zemro", ERROR_MOD_NOT_FOUND},
                      LoadFailure{u"C:\\Program Files\\ZEMRO Software\\Zemro\\notes.txt", ERROR_BAD_FORMAT},
                      LoadFailure{u"\\\\server\\share\\x.dll", ERROR_BAD_PATHNAME},
                      LoadFailure{u"", ERROR_INVALID_PARAMETER}));

TEST_F(ModulesTest, TheProgramModuleIsTheProgramPathAndHoldsItsResources) {
  // A null module stands for the program, so its file must exist under this name before its
  // resources are asked for.
  std::filesystem::copy_file(ZM_TEST_MODULE, programFolder_ / "zemroui.exe");
  char16_t path[260];
  const std::u16string expected = u"C:\\Program Files\\ZEMRO Software\\Zemro\\zemroui.exe";
  EXPECT_EQ(GetModuleFileNameW(nullptr, path, 260), expected.size());
  EXPECT_EQ(std::u16string(path), expected);
  // A buffer too small returns its full size, 8, and holds 7 characters with a terminator.
  EXPECT_EQ(GetModuleFileNameW(nullptr, path, 8), 8u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::u16string(path), u"C:\\Prog");

  EXPECT_EQ(Resource(nullptr, u"IDR_HTM_MAIN_HTML", RT_HTML), FileText(kFixtures / "html" / "main.html"));
  // Two calls must give the same handle, not a new one each time.
  EXPECT_EQ(GetModuleHandleW(nullptr), GetModuleHandleW(nullptr));
}

}  // namespace
