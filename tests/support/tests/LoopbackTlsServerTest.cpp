/*
 * Fetches from LoopbackTlsServer with libcurl and checks the answer, the recorded requests,
 * certificate verification and the texts a browser is started with. Each test goes through Fetch,
 * which sends whatever host a url names to the server's port and brings back curl's result, the
 * status, the body and the header lines. SpkiHashOfPem computes the key hash a second way with
 * OpenSSL, so the server's own value has something independent to be compared with. The fixture
 * makes one server for each test, so recorded requests start empty.
 */
#include "LoopbackTlsServer.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>

namespace testing_support {
namespace {

// The result tells how the transfer went and the status what the server said: a 404 still has
// CURLE_OK, while a failed handshake leaves the status 0.
struct Fetched {
  CURLcode result = CURLE_OK;
  long status = 0;
  std::string body;
  std::vector<std::string> headers;
};

// Curl may hand the body over in several pieces, so each is appended. Returning anything but the
// full size would make curl abort the transfer.
size_t AppendBody(char* data, size_t size, size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

// Curl calls this once per header line, so the status line is among the entries, and the blank
// line ending the head becomes an empty one.
size_t AppendHeader(char* data, size_t size, size_t count, void* headers) {
  std::string line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
    line.pop_back();
  }
  static_cast<std::vector<std::string>*>(headers)->push_back(line);
  return size * count;
}

// An https client that sends every name to the server's port, trusting the certificate given, or only the
// system's authorities when none is.
Fetched Fetch(const LoopbackTlsServer& server, const std::string& url, const std::string& trusted,
              const std::string& cookie = "") {
  const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  // Empty host and port before the target match every url, so a url's default port 443 is
  // redirected too. The name in the url still serves for the Host header and the certificate
  // check.
  const std::string connectTo = "::127.0.0.1:" + std::to_string(server.Port());
  // Curl reads this list during the transfer without copying it, so it is freed only after
  // curl_easy_perform.
  curl_slist* connectToList = curl_slist_append(nullptr, connectTo.c_str());
  Fetched fetched;
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_CONNECT_TO, connectToList);
  // Keeps a proxy set in the environment from taking the loopback requests.
  curl_easy_setopt(curl.get(), CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 30L);
  if (!trusted.empty()) {
    // Copied by curl, since the blob is gone when this block ends, before the transfer starts.
    curl_blob blob{const_cast<char*>(trusted.data()), trusted.size(), CURL_BLOB_COPY};
    curl_easy_setopt(curl.get(), CURLOPT_CAINFO_BLOB, &blob);
  }
  if (!cookie.empty()) {
    curl_easy_setopt(curl.get(), CURLOPT_COOKIE, cookie.c_str());
  }
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &AppendBody);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &fetched.body);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, &AppendHeader);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &fetched.headers);
  fetched.result = curl_easy_perform(curl.get());
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &fetched.status);
  curl_slist_free_all(connectToList);
  return fetched;
}

// The hash worked out from the certificate as a client receives it, apart from the server's own code.
std::string SpkiHashOfPem(const std::string& pem) {
  const std::unique_ptr<BIO, decltype(&BIO_free)> memory(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())),
                                                         &BIO_free);
  const std::unique_ptr<X509, decltype(&X509_free)> certificate(
      PEM_read_bio_X509(memory.get(), nullptr, nullptr, nullptr), &X509_free);
  unsigned char* der = nullptr;
  // With der null, OpenSSL allocates the output buffer itself, which is why it is released with
  // OPENSSL_free below. The public key is borrowed from the certificate and not freed.
  const int length = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(certificate.get()), &der);
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(der, static_cast<size_t>(length), digest);
  OPENSSL_free(der);
  // The 32 byte digest becomes 44 characters of base64 (11 groups of 4) and a terminating null,
  // which fits in 64.
  unsigned char encoded[64] = {};
  EVP_EncodeBlock(encoded, digest, SHA256_DIGEST_LENGTH);
  return reinterpret_cast<const char*>(encoded);
}

class LoopbackTlsServerTest : public ::testing::Test {
 protected:
  LoopbackTlsServer server_{{"test.zemro.com", "ads.example.net"}};
};

TEST_F(LoopbackTlsServerTest, AnswersByPathOverTlsAndRecordsTheRequestWithItsCookies) {
  server_.Answer("/bridge.html", {200,
                                  {"Content-Type: text/html", "Set-Cookie: session_cookie=s1; Path=/",
                                   "Set-Cookie: kept_cookie=k1; Max-Age=3600; Path=/"},
                                  "<html>bridge</html>"});

  const Fetched fetched = Fetch(server_, server_.Url("/bridge.html"), server_.Certificate().Pem(), "earlier=1");
  ASSERT_EQ(fetched.result, CURLE_OK) << curl_easy_strerror(fetched.result);
  EXPECT_EQ(fetched.status, 200);
  EXPECT_EQ(fetched.body, "<html>bridge</html>");
  EXPECT_NE(std::find(fetched.headers.begin(), fetched.headers.end(), "Set-Cookie: session_cookie=s1; Path=/"),
            fetched.headers.end());
  EXPECT_NE(
      std::find(fetched.headers.begin(), fetched.headers.end(), "Set-Cookie: kept_cookie=k1; Max-Age=3600; Path=/"),
      fetched.headers.end());

  const std::vector<HttpRequest> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].path, "/bridge.html");
  // No port follows the name, because the url gives none: the redirection to the server's port
  // happens below HTTP.
  EXPECT_EQ(requests[0].headers.at("host"), "test.zemro.com");
  EXPECT_EQ(requests[0].headers.at("cookie"), "earlier=1");
}

TEST_F(LoopbackTlsServerTest, EveryNameTheCertificateWasMadeForVerifiesAndAPathWithoutAnswerIsNotFound) {
  const Fetched fetched = Fetch(server_, "https://ads.example.net/pixel.png", server_.Certificate().Pem());
  ASSERT_EQ(fetched.result, CURLE_OK) << curl_easy_strerror(fetched.result);
  EXPECT_EQ(fetched.status, 404);
  ASSERT_EQ(server_.Requests().size(), 1U);
  EXPECT_EQ(server_.Requests()[0].headers.at("host"), "ads.example.net");
}

TEST_F(LoopbackTlsServerTest, AClientThatDoesNotTrustTheCertificateMakesNoRequest) {
  server_.Answer("/bridge.html", {200, {}, "bridge"});
  // With no certificate passed, the self-signed one has no authority to vouch for it, so the
  // handshake stops before a request is sent.
  const Fetched fetched = Fetch(server_, server_.Url("/bridge.html"), "");
  EXPECT_EQ(fetched.result, CURLE_PEER_FAILED_VERIFICATION) << curl_easy_strerror(fetched.result);
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(LoopbackTlsServerTest, TheKeyHashIsTheBase64OfTheSha256OfTheCertificatesPublicKeyInfo) {
  const std::string hash = server_.Certificate().SpkiSha256Base64();
  EXPECT_EQ(hash.size(), 44U);
  EXPECT_EQ(hash, SpkiHashOfPem(server_.Certificate().Pem()));
  EXPECT_NE(hash, LoopbackTlsServer({"test.zemro.com"}).Certificate().SpkiSha256Base64()) << "a fresh key each time";
  EXPECT_EQ(server_.HostResolverRules(), "MAP test.zemro.com 127.0.0.1:" + std::to_string(server_.Port()) +
                                             ", MAP ads.example.net 127.0.0.1:" + std::to_string(server_.Port()));
}

}  // namespace
}  // namespace testing_support
