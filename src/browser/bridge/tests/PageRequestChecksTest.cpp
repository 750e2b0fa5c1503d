// What a page may ask of the program: its commands, the settings it names and writes, the events it names.

#include "browser/bridge/PageRequestChecks.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// Checks five functions that each take a text from a page and answer yes or no, without a window,
// an engine or a host. Their answers point in different directions: true from IsRefusedPageCommand
// means stop and true from IsSecretPropertyUrl means keep back, while true from the IsAccepted
// functions means go on. Commands and URLs run as tables of cases, the others as plain lists.
struct CommandCase {
  const char16_t* command;
  bool refused;
};

class PageCommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(PageCommandTest, ProgramsOtherWindowsTheUpdateAndSequencesAreRefused) {
  EXPECT_EQ(IsRefusedPageCommand(GetParam().command), GetParam().refused);
}

// The prefixes shell_exec:, child_window: and vps: are refused whatever follows them. A brace is
// refused at either end, even on app:statistics, which passes without it.
INSTANTIATE_TEST_SUITE_P(Cases, PageCommandTest,
                         ::testing::Values(CommandCase{u"app:statistics", false},
                                           CommandCase{u"frame:load_page:page_status", false},
                                           CommandCase{u"behavior:scan:start", false},
                                           CommandCase{u"shell_exec:x", true},
                                           CommandCase{u"shell_exec:open:https://www.zemro.com/", true},
                                           CommandCase{u"child_window:x", true}, CommandCase{u"vps:x", true},
                                           CommandCase{u"{load_page:x}", true}, CommandCase{u"app:statistics{", true},
                                           CommandCase{u"app:x}", true}));

struct UrlCase {
  const char16_t* url;
  bool accepted;
};

class PropertyUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(PropertyUrlTest, OnlyPlainStoreSectionAndKeyNamesPass) {
  EXPECT_EQ(IsAcceptedPropertyUrl(GetParam().url), GetParam().accepted);
}

// A URL needs exactly a store, a section and a key: Common/ lacks the key and Common/A/B has a
// part too many. Hyphen, underscore and dot may stand in names, blanks and asterisks may not, and
// the scheme must be in small letters. A line break is tried both inside the key and as its last
// character, because a check that stops at the line end would miss the second.
INSTANTIATE_TEST_SUITE_P(
    Cases, PropertyUrlTest,
    ::testing::Values(UrlCase{u"zemrocfg://zemro5/Common/IpmDomain", true},
                      UrlCase{u"zemrocfg://zemro5/Web-Shield/Scan_PUP.v2", true},
                      UrlCase{u"zemrocfg://zemro5/Common/Key\r", false},
                      UrlCase{u"zemrocfg://zemro5/Common/K\ney", false}, UrlCase{u"zemrocfg://zemro5/Common/", false},
                      UrlCase{u"zemrocfg://zemro5/Common", false}, UrlCase{u"zemrocfg://zemro5/Common/A/B", false},
                      UrlCase{u"zemrocfg://***ProviderINI***/Common/ScanPUP", false},
                      UrlCase{u"zemrocfg://zemro5/Com mon/Key", false}, UrlCase{u"ZEMROCFG://zemro5/Common/Key", false},
                      UrlCase{u"file://zemro5/Common/Key", false}, UrlCase{u"", false}));

TEST(PageRequestChecks, PasswordsAndPwdKeysInAnyCaseAreSecrets) {
  // Only the end of the key counts, in any case: ProxyPwd and UploadPASSWORD are secrets.
  // PasswordEnabled has the word at the start and Password/Key has it in the section, so both stay
  // readable.
  for (const char16_t* secret : {u"zemrocfg://zemro5/Common/ZRCPassword", u"zemrocfg://zemro5/Smtp/password",
                                 u"zemrocfg://zemro5/Proxy/ProxyPwd", u"zemrocfg://zemro5/Support/UploadPASSWORD"}) {
    EXPECT_TRUE(IsSecretPropertyUrl(secret)) << std::u16string(secret).size();
  }
  for (const char16_t* plain : {u"zemrocfg://zemro5/Common/PasswordEnabled", u"zemrocfg://zemro5/Password/Key",
                                u"zemrocfg://zemro5/Common/IpmDomain"}) {
    EXPECT_FALSE(IsSecretPropertyUrl(plain)) << std::u16string(plain).size();
  }
}

TEST(PageRequestChecks, ValuesAreSingleLines) {
  EXPECT_TRUE(IsAcceptedPropertyValue(u"one line, with; anything else"));
  EXPECT_TRUE(IsAcceptedPropertyValue(u""));
  // A line break would let one value carry a line of its own, here a section heading, so even a
  // single line feed at the end is refused.
  EXPECT_FALSE(IsAcceptedPropertyValue(u"1\r\n[Other]"));
  EXPECT_FALSE(IsAcceptedPropertyValue(u"1\n"));
}

TEST(PageRequestChecks, EventNamesAreOneToSixtyFourLettersDigitsOrUnderscores) {
  EXPECT_TRUE(IsAcceptedEventName(u"Mobile_App_1"));
  EXPECT_TRUE(IsAcceptedEventName(std::u16string(64, u'a')));
  // The upper limit is inclusive: 64 characters pass and 65 do not.
  EXPECT_FALSE(IsAcceptedEventName(std::u16string(65, u'a')));
  EXPECT_FALSE(IsAcceptedEventName(u""));
  // The backslash would place the event in another kernel object namespace such as Global. The
  // last name shows that a letter outside ASCII does not count as a letter.
  for (const char16_t* bad : {u"Global\\Name", u"a b", u"a-b", u"a.b", u"n\u00e4me"}) {
    EXPECT_FALSE(IsAcceptedEventName(bad)) << std::u16string(bad).size();
  }
}

}  // namespace
