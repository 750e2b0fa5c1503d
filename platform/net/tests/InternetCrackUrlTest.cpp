/*
 * Checks the URL splitting in the ways a caller can ask for a part: copied into a buffer, pointed
 * to inside the URL, or left out with a zero length. The table runs whole URLs through buffers,
 * and the single tests cover refusals, the size report and an explicit URL length.
 */
#include <string>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "net/WinInet.h"

namespace {

// One URL with the parts expected from it; user and password are not compared.
struct CrackCase {
  const char16_t* url;
  const char16_t* scheme;
  const char16_t* host;
  WORD port;
  const char16_t* path;
  const char16_t* extra;
};

class CrackUrlTest : public ::testing::TestWithParam<CrackCase> {};

TEST_P(CrackUrlTest, SplitsTheUrlIntoTheCallersBuffers) {
  char16_t scheme[16] = {};
  char16_t host[2048] = {};
  char16_t path[64] = {};
  char16_t extra[64] = {};
  // Zeroed fields mean that user and password, never set here, are not wanted.
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof parts;
  parts.lpszScheme = scheme;
  parts.dwSchemeLength = 16;
  parts.lpszHostName = host;
  parts.dwHostNameLength = 2048;
  parts.lpszUrlPath = path;
  parts.dwUrlPathLength = 64;
  parts.lpszExtraInfo = extra;
  parts.dwExtraInfoLength = 64;
  ASSERT_TRUE(InternetCrackUrlW(GetParam().url, 0, 0, &parts));
  EXPECT_EQ(std::u16string(scheme), GetParam().scheme);
  EXPECT_EQ(std::u16string(host), GetParam().host);
  // The length went in as the buffer's size and comes back as the part's, without the terminator.
  EXPECT_EQ(parts.dwHostNameLength, std::u16string(GetParam().host).size());
  EXPECT_EQ(parts.nPort, GetParam().port);
  EXPECT_EQ(std::u16string(path), GetParam().path);
  EXPECT_EQ(std::u16string(extra), GetParam().extra);
}

// The cases cover a default port for each known scheme, credentials with an explicit port and kept
// letter case, a host with no path, and a scheme without an authority.
INSTANTIATE_TEST_SUITE_P(
    Urls, CrackUrlTest,
    ::testing::Values(CrackCase{u"https://ipm.example.com/api/", u"https", u"ipm.example.com", 443, u"/api/", u""},
                      CrackCase{u"HTTP://user:pw@Host:8080/a/b?x=1#f", u"HTTP", u"Host", 8080, u"/a/b", u"?x=1#f"},
                      CrackCase{u"http://host", u"http", u"host", 80, u"", u""},
                      CrackCase{u"mailto:someone", u"mailto", u"", 0, u"someone", u""}));

TEST(CrackUrl, ATextWithoutSchemeIsRefused) {
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof parts;
  EXPECT_FALSE(InternetCrackUrlW(u"no scheme here", 0, 0, &parts));
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_UNRECOGNIZED_SCHEME);
  // Here a colon is present but nothing stands before it, which counts as no scheme.
  EXPECT_FALSE(InternetCrackUrlW(u"://x", 0, 0, &parts));
}

TEST(CrackUrl, ASmallBufferFailsAndSaysWhatItNeeds) {
  char16_t host[4] = {};
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof parts;
  parts.lpszHostName = host;
  // Room for the four letters of the host but not for the terminator, hence the 5 expected below.
  parts.dwHostNameLength = 4;
  EXPECT_FALSE(InternetCrackUrlW(u"https://abcd/", 0, 0, &parts));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(parts.dwHostNameLength, 5u);
}

TEST(CrackUrl, ANullBufferPointsIntoTheUrl) {
  const char16_t* url = u"https://host.example/api/?q";
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof parts;
  // With a null buffer the value 1 is no size; any non-zero length asks for a pointer into the
  // URL.
  parts.dwHostNameLength = 1;
  parts.dwUrlPathLength = 1;
  ASSERT_TRUE(InternetCrackUrlW(url, 0, 0, &parts));
  EXPECT_EQ(std::u16string(parts.lpszHostName, parts.dwHostNameLength), u"host.example");
  EXPECT_EQ(parts.lpszHostName, url + 8);
  EXPECT_EQ(std::u16string(parts.lpszUrlPath, parts.dwUrlPathLength), u"/api/");
}

TEST(CrackUrl, AGivenLengthEndsTheUrl) {
  char16_t host[32] = {};
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof parts;
  parts.lpszHostName = host;
  parts.dwHostNameLength = 32;
  ASSERT_TRUE(InternetCrackUrlW(u"http://short.example/rest", 20, 0, &parts));
  EXPECT_EQ(std::u16string(host), u"short.example");
}

}  // namespace
