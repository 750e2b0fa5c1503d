#pragma once

// The loopback HTTP server speaking HTTPS, for tests of a real browser: its certificate is made when it starts,
// self-signed for the host names the test gives, and the browser is told to accept that key by its hash, with the
// names mapped onto 127.0.0.1 and this port. Answers, recorded requests and cookies (as "Set-Cookie" headers of
// an answer) are the plain server's.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <openssl/ssl.h>

#include "LoopbackHttpServer.h"
#include "TestCertificate.h"

namespace testing_support {

class LoopbackTlsServer {
 public:
  // The first name is the one Url() uses. Throws when the certificate or the TLS context cannot be made.
  explicit LoopbackTlsServer(const std::vector<std::string>& hostNames);

  uint16_t Port() const { return server_.Port(); }
  // "https://<first host name><path>": the address a client that sends the name to this port asks for.
  std::string Url(const std::string& path) const;
  const TestCertificate& Certificate() const { return certificate_; }
  // "--host-resolver-rules" text sending every one of the names to this server.
  std::string HostResolverRules() const;

  void Answer(const std::string& path, HttpAnswer answer) { server_.Answer(path, std::move(answer)); }
  void AnswerPathsStarting(const std::string& prefix, HttpAnswer answer) {
    server_.AnswerPathsStarting(prefix, std::move(answer));
  }
  // A connection whose handshake failed made no request.
  std::vector<HttpRequest> Requests() const { return server_.Requests(); }

 private:
  struct ContextFree {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
  };

  static std::unique_ptr<SSL_CTX, ContextFree> MakeContext(const TestCertificate& certificate);
  std::unique_ptr<HttpChannel> Handshake(int connection) const;

  const std::vector<std::string> hostNames_;
  const TestCertificate certificate_;
  const std::unique_ptr<SSL_CTX, ContextFree> context_;
  // Last: its threads use the context, and end before it goes.
  LoopbackHttpServer server_;
};

}  // namespace testing_support
