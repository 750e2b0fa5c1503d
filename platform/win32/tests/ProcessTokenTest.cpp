/*
 * Checks what a process token says about elevation, group membership and its user, and the SID
 * functions needed to read those answers. Facts set for a scope decide the elevation and group
 * answers, which the parameterised test reads back through a token opened afterwards.
 * Variable-sized answers follow the Windows pattern: a call with too little room fails and reports
 * the size needed.
 */
#include "win32/ProcessToken.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/Utf.h"
#include "win32/KernelObject.h"
#include "win32/LocalMemory.h"
#include "win32/Thread.h"

namespace {

// One set of facts with the answers a token must then give.
struct TokenCase {
  win32::ProcessTokenFacts facts;
  DWORD elevation;  // TokenIsElevated, or ~0u when the query fails
  bool holdsAdministrators;
};

class ProcessTokenTest : public ::testing::TestWithParam<TokenCase> {};

// Looks for the built-in administrators' SID among the token's groups. False also stands for a
// failed query, which is what the case with failing queries expects.
bool HoldsAdministrators(HANDLE token) {
  // The answer is read in place as TOKEN_GROUPS, which holds pointers, so the bytes need their
  // alignment.
  alignas(8) std::array<BYTE, 2048> buffer{};
  DWORD length = 0;
  if (!GetTokenInformation(token, TokenGroups, buffer.data(), buffer.size(), &length)) {
    return false;
  }
  PSID administrators = nullptr;
  SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
  EXPECT_TRUE(AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0,
                                       0, 0, &administrators));
  const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
  bool found = false;
  for (DWORD index = 0; index < groups->GroupCount; ++index) {
    // Compares content, since the SID built here and the one in the token lie at different
    // addresses.
    found = found || EqualSid(groups->Groups[index].Sid, administrators);
  }
  FreeSid(administrators);
  return found;
}

TEST_P(ProcessTokenTest, TheTokenAnswersWhatWasSet) {
  // Set before the token is opened and kept until the end of the test, so that all the queries
  // fall within the scope.
  const win32::ScopedProcessTokenFacts facts(GetParam().facts);
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  // The result of the query below is not checked: when it fails, this start value stays and
  // matches the ~0u of the failing case.
  TOKEN_ELEVATION elevation{~0u};
  DWORD length = 0;
  GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &length);
  EXPECT_EQ(elevation.TokenIsElevated, GetParam().elevation);
  EXPECT_EQ(HoldsAdministrators(token), GetParam().holdsAdministrators);
  EXPECT_TRUE(CloseHandle(token));
}

// The first flag gives the elevation and the second the administrators group, each without the
// other in the third and fourth case. The third flag makes the queries fail, whatever the other
// two say.
INSTANTIATE_TEST_SUITE_P(Facts, ProcessTokenTest,
                         ::testing::Values(TokenCase{{}, 0, false}, TokenCase{{true, true, false}, 1, true},
                                           TokenCase{{false, true, false}, 0, true},
                                           TokenCase{{true, false, false}, 1, false},
                                           TokenCase{{true, true, true}, ~0u, false}));

TEST(ProcessTokenErrorsTest, OnlyTheOwnProcessTokenOpensForQuerying) {
  HANDLE token = nullptr;
  // An access right other than TOKEN_QUERY is refused even for the own process.
  EXPECT_FALSE(OpenProcessToken(GetCurrentProcess(), 0x0020, &token));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(OpenProcessToken(reinterpret_cast<HANDLE>(static_cast<intptr_t>(0x1234)), TOKEN_QUERY, &token));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(ProcessTokenErrorsTest, ASmallBufferAsksForTheGroupsSize) {
  const win32::ScopedProcessTokenFacts facts({true, true, false});
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  std::array<BYTE, 8> small{};
  DWORD needed = 0;
  EXPECT_FALSE(GetTokenInformation(token, TokenGroups, small.data(), small.size(), &needed));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // Eight bytes cannot hold the list with a group in it, and the reported size has to say so.
  EXPECT_GT(needed, small.size());
  CloseHandle(token);
}

TEST(ProcessTokenErrorsTest, SidsCompareByContent) {
  PSID users = nullptr;
  PSID administrators = nullptr;
  const SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
  ASSERT_TRUE(AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS, 0, 0, 0, 0,
                                       0, 0, &users));
  ASSERT_TRUE(AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0,
                                       0, 0, &administrators));
  EXPECT_FALSE(EqualSid(users, administrators));
  EXPECT_TRUE(EqualSid(administrators, administrators));
  // A SID has at most 8 subauthorities, so 9 are refused. The output is the pointer that is freed
  // below, so the refused call has to leave it alone.
  EXPECT_FALSE(AllocateAndInitializeSid(&authority, 9, 0, 0, 0, 0, 0, 0, 0, 0, &users));
  FreeSid(users);
  FreeSid(administrators);
}

// The SID's text, or "failed <error>".
std::string SidText(PSID sid) {
  LPWSTR text = nullptr;
  if (!ConvertSidToStringSidW(sid, &text)) {
    return "failed " + std::to_string(GetLastError());
  }
  const std::string result = crt::Utf16ToUtf8(text);
  // The text belongs to the caller and is released with LocalFree, which answers null on success;
  // the copy above is made first.
  EXPECT_EQ(LocalFree(text), nullptr);
  return result;
}

TEST(ProcessTokenUserTest, TheUserIsTheUnixUserAfterASizeQuery) {
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  DWORD needed = 0;
  EXPECT_FALSE(GetTokenInformation(token, TokenUser, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // The SID lies in the same buffer behind the record, so the size must exceed the record alone.
  ASSERT_GT(needed, sizeof(TOKEN_USER));
  // Rounded up to whole 8-byte words, which also gives the alignment TOKEN_USER needs: 44 bytes
  // would take (44 + 7) / 8 = 6 words.
  std::vector<uint64_t> buffer((needed + sizeof(uint64_t) - 1) / sizeof(uint64_t));
  ASSERT_TRUE(GetTokenInformation(token, TokenUser, buffer.data(), needed, &needed));
  // Points into the buffer, so it is valid just as long as the buffer and is not freed on its own.
  const PSID user = reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid;
  EXPECT_TRUE(IsValidSid(user));
  // The Unix user id is the last part: user 1000 reads S-1-22-1-1000.
  EXPECT_EQ(SidText(user), "S-1-22-1-" + std::to_string(::getuid()));
  CloseHandle(token);
}

TEST(ProcessTokenUserTest, SidTextsAndInvalidSids) {
  PSID administrators = nullptr;
  const SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                       &administrators));
  EXPECT_EQ(SidText(administrators), "S-1-5-32-544");
  PSID wide = nullptr;
  // The six bytes are one number, highest byte first: 0x00010000002a. It exceeds 32 bits and is
  // therefore written in hexadecimal, while authority 5 above is written in decimal.
  const SID_IDENTIFIER_AUTHORITY large = {{0, 1, 0, 0, 0, 0x2a}};
  ASSERT_TRUE(AllocateAndInitializeSid(&large, 1, 7, 0, 0, 0, 0, 0, 0, 0, &wide));
  EXPECT_EQ(SidText(wide), "S-1-0x00010000002a-7");
  // The first byte is the SID's revision, and 1 is the valid one.
  static_cast<BYTE*>(wide)[0] = 2;
  EXPECT_FALSE(IsValidSid(wide));
  // 1337 is ERROR_INVALID_SID.
  EXPECT_EQ(SidText(wide), "failed 1337");
  EXPECT_FALSE(IsValidSid(nullptr));
  LPWSTR text = nullptr;
  EXPECT_FALSE(ConvertSidToStringSidW(administrators, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(text, nullptr);
  FreeSid(wide);
  FreeSid(administrators);
}

}  // namespace
