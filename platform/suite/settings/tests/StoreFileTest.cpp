/*
 * Exercises StoreFile through real files in a temporary folder, then the parsing of property URLs.
 * The store tests write a file by hand or through Set, and check values, return codes, the exact
 * bytes on disk and the number of parses. Together they pin down escaping, damage reports, the
 * size limit, the undoing of failed writes and the noticing of other writers.
 */
#include "suite/settings/StoreFile.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "machine/TemporaryPrefix.h"
#include "suite/settings/PropertyUrl.h"

namespace {

using suite::settings::PropertyUrl;
using suite::settings::StoreFile;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class StoreFileTest : public ::testing::Test {
 protected:
  machine::TemporaryPrefix folder_;
  // The "enginesim" folder does not exist at first. Set creates it, while tests that place a file
  // themselves must create it beforehand.
  std::filesystem::path file_ = folder_.Root() / "enginesim" / "uivalues.ini";
};

TEST_F(StoreFileTest, AnyTextSurvivesTheFile) {
  // Holds the characters that shape a line, plus the escape sign and a line break. As a name it is
  // stored as "res:main.htm:%5Bpanel%5D%3D1%25%0D%0A"; as a value just the last three are escaped.
  const std::string awkward = "res:main.htm:[panel]=1%\r\n";
  {
    StoreFile store(file_);
    ASSERT_EQ(store.Set(awkward, awkward, awkward), ERROR_SUCCESS);
    ASSERT_EQ(store.Set("zemro5/Common", "Path", "C:\\Program Files\\a=b"), ERROR_SUCCESS);
  }
  // A second store has to parse the file, so what it returns went through both escaping and
  // unescaping.
  StoreFile reread(file_);
  EXPECT_EQ(reread.Get(awkward, awkward), awkward);
  EXPECT_EQ(reread.Get("ZEMRO5/common", "PATH"), "C:\\Program Files\\a=b");
  EXPECT_EQ(reread.Get("zemro5/Common", "Missing"), std::nullopt);
  EXPECT_EQ(reread.Get("Missing", "Path"), std::nullopt);
}

TEST_F(StoreFileTest, ReadsHandWrittenFilesAndWritesThemPlainly) {
  std::filesystem::create_directories(file_.parent_path());
  std::ofstream(file_) << "ignored=before any section\r\n[zemro5/Languages]\r\nEngine=1033\r\nno equals sign\r\n";
  StoreFile store(file_);
  EXPECT_EQ(store.Get("zemro5/Languages", "Engine"), "1033");
  EXPECT_EQ(store.Get("zemro5/Languages", "ignored"), std::nullopt);
  // Set writes out the parsed sections alone, so the two lines that were skipped disappear from
  // the file and its CRLF endings become plain LF.
  ASSERT_EQ(store.Set("zemro5/Languages", "Engine", "1031"), ERROR_SUCCESS);
  EXPECT_EQ(ReadFile(file_), "[zemro5/Languages]\nEngine=1031\n\n");
}

// A file the store did not write that way (cut short, written over) is said to be damaged, once for the
// version read, where a user looks; its good values still count.
TEST_F(StoreFileTest, ADamagedFileIsReportedOnceWithItsFirstBadLineAndItsGoodValuesKept) {
  struct Row {
    const char* file;
    // A std::string rather than a C string because one row contains a NUL byte, whose length has
    // to be given: 8 bytes for the two good lines and 5 for the bad one make 13.
    std::string text;
    std::string said;
  };
  const std::string damaged = "settings: the store file \"" + file_.string() + "\" is damaged: ";
  // The second row has bad lines at 1 and 4: both are counted, but only the first is quoted. In
  // the third, the NUL byte appears as a space in the message.
  const Row rows[] = {
      {"well formed, with blank lines", "[s]\nk=v\n\n\n[t]\nx=1\n", ""},
      {"a value before any section and a line without an equals sign", "stray=1\n[s]\nk=v\ngarbage\n",
       damaged + "2 line(s) hold no section and no key=value, the first line 1 (\"stray=1\"); they are skipped\n"},
      {"bytes written over it", std::string("[s]\nk=v\n\x01\x02\0\xff\n", 13),
       damaged +
           "1 line(s) hold no section and no key=value, the first line 3 (\"\x01\x02 \xff\"); they are skipped\n"},
  };
  std::filesystem::create_directories(file_.parent_path());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << row.text;
    // Capture has to begin before the store is built, since its constructor already reads the file
    // and reports the damage.
    testing::internal::CaptureStderr();
    StoreFile store(file_);
    EXPECT_EQ(store.Get("s", "k"), "v");
    // The repeated read finds the same version, so it must not add a second report to the captured
    // text.
    EXPECT_EQ(store.Get("s", "k"), "v");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), row.said);
  }
}

TEST_F(StoreFileTest, ValueThatCannotBeWrittenIsNotKept) {
  // The temporary file can be written, but renaming it over a folder fails, so this reaches the
  // last failure path of Write and the undoing in Set.
  std::filesystem::create_directories(file_);  // a folder where the file should be
  StoreFile store(file_);
  EXPECT_EQ(store.Set("zemro5/Common", "Key", "value"), ERROR_CANTWRITE);
  EXPECT_EQ(store.Get("zemro5/Common", "Key"), std::nullopt);
}

TEST_F(StoreFileTest, IsParsedOnceForItsReadsAndItsOwnWritesAndAgainAfterAnotherWriters) {
  std::filesystem::create_directories(file_.parent_path());
  std::ofstream(file_) << "[zemro5/Common]\nBig=" << std::string(1024 * 1024, 'x') << "\nKey=1\n";
  StoreFile store(file_);
  // Parsing a megabyte for each of these reads would be costly; the parse count checked below must
  // still be 1.
  for (int read = 0; read < 100; ++read) {
    ASSERT_EQ(store.Get("zemro5/Common", "Key"), "1");
  }
  ASSERT_EQ(store.Set("zemro5/Common", "Key", "2"), ERROR_SUCCESS);
  ASSERT_EQ(store.Set("zemro5/Other", "New", "3"), ERROR_SUCCESS);
  EXPECT_EQ(store.Get("zemro5/Common", "Key"), "2");
  EXPECT_EQ(store.Get("zemro5/Other", "New"), "3");
  EXPECT_EQ(store.Parses(), 1u) << "its own writes are kept, not parsed again";

  // A second store object stands for the other writer. Its write replaces the file, so the first
  // store sees a new version at its next Get and parses once more.
  StoreFile other(file_);
  ASSERT_EQ(other.Set("zemro5/Common", "Key", "4"), ERROR_SUCCESS);
  EXPECT_EQ(store.Get("zemro5/Common", "Key"), "4");
  EXPECT_EQ(store.Get("zemro5/Common", "Big")->size(), 1024u * 1024u);
  EXPECT_EQ(store.Parses(), 2u) << "another writer's change is parsed once";
}

TEST_F(StoreFileTest, AFilePastTheLimitIsDamagedUnreadAndMovedAsideByTheNextWrite) {
  std::filesystem::create_directories(file_.parent_path());
  // The filler alone is as long as the limit, and the text before it adds 26 bytes, so the file is
  // just past it.
  const std::string damaged = "[zemro5/Common]\nKey=1\nBig=" + std::string(suite::settings::kLargestStoreBytes, 'x');
  std::ofstream(file_) << damaged;
  StoreFile store(file_);
  EXPECT_EQ(store.Get("zemro5/Common", "Key"), std::nullopt);
  // The size comes from stat, so the file is rejected without being opened for parsing.
  EXPECT_EQ(store.Parses(), 0u);
  ASSERT_EQ(store.Set("zemro5/Common", "Other", "2"), ERROR_SUCCESS);
  // Key is gone because the oversized file was not read; its content survives in the ".damaged"
  // file compared below.
  EXPECT_EQ(ReadFile(file_), "[zemro5/Common]\nOther=2\n\n");
  std::filesystem::path aside = file_;
  aside += ".damaged";
  EXPECT_EQ(ReadFile(aside), damaged);
  EXPECT_EQ(StoreFile(file_).Get("zemro5/Common", "Key"), std::nullopt);
}

TEST_F(StoreFileTest, AWriteThatWouldTakeTheFilePastTheLimitIsRefusedAndChangesNothing) {
  StoreFile store(file_);
  ASSERT_EQ(store.Set("zemro5/Common", "Key", "1"), ERROR_SUCCESS);
  const std::string before = ReadFile(file_);
  const std::string tooLarge(suite::settings::kLargestStoreBytes, 'x');
  EXPECT_EQ(store.Set("zemro5/Common", "Key", tooLarge), ERROR_CANTWRITE);
  // The section is new here, so the failed write must take back the section as well as the key. An
  // empty "[zemro5/New]" left behind would show up in a later write.
  EXPECT_EQ(store.Set("zemro5/New", "Key", tooLarge), ERROR_CANTWRITE);
  EXPECT_EQ(store.Get("zemro5/Common", "Key"), "1");
  EXPECT_EQ(store.Get("zemro5/New", "Key"), std::nullopt);
  EXPECT_EQ(ReadFile(file_), before);
  // A write of normal size succeeds afterwards, which shows that the refusals left the store
  // usable.
  ASSERT_EQ(store.Set("zemro5/New", "Key", "2"), ERROR_SUCCESS);
  EXPECT_EQ(ReadFile(file_), "[zemro5/Common]\nKey=1\n\n[zemro5/New]\nKey=2\n\n");
}

TEST(StoreFile, WithoutFileKeepsValuesInMemory) {
  // With no file there is nothing to lock or write, and Set succeeds on the in-memory change
  // alone.
  StoreFile store(std::nullopt);
  ASSERT_EQ(store.Set("s", "k", "v"), ERROR_SUCCESS);
  EXPECT_EQ(store.Get("s", "k"), "v");
}

struct UrlRow {
  const char* url;
  bool valid;
  const char* section;
  const char* key;
};

// The first two parts after the scheme form the section and the rest is the key, so "Scan/Type"
// keeps its slash. The scheme matches whatever its case, and a URL with an empty or missing part
// is refused.
TEST(PropertyUrl, NamesStoreSectionAndKey) {
  const UrlRow rows[] = {
      {"zemrocfg://zemro5/Common/DisableIaccessible", true, "zemro5/Common", "DisableIaccessible"},
      {"ZemroCfg://exclusions/Global/ExcludeHashes", true, "exclusions/Global", "ExcludeHashes"},
      {"zemrocfg://zemro5/***TaskGUID***/Scan/Type", true, "zemro5/***TaskGUID***", "Scan/Type"},
      {"zemrocfg://zemro5/Common/", false, "", ""},
      {"zemrocfg://zemro5//Key", false, "", ""},
      {"zemrocfg:///Common/Key", false, "", ""},
      {"zemrocfg://zemro5", false, "", ""},
      {"file://zemro5/Common/Key", false, "", ""},
      {"", false, "", ""},
  };
  for (const UrlRow& row : rows) {
    const std::optional<PropertyUrl> parsed = PropertyUrl::Parse(row.url);
    ASSERT_EQ(parsed.has_value(), row.valid) << row.url;
    if (!parsed) {
      continue;
    }
    EXPECT_EQ(parsed->FileSection(), row.section);
    EXPECT_EQ(parsed->key, row.key);
  }
}

}  // namespace
