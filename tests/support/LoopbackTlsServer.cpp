/*
 * Puts TLS in front of the loopback HTTP server. A certificate made for the host names goes into
 * an OpenSSL context, and the HTTP server calls Handshake for each accepted socket to get a
 * channel that reads and writes through the session. Url gives addresses with a host name and no
 * port, so the client needs HostResolverRules to reach the server.
 */
#include "LoopbackTlsServer.h"

#include <stdexcept>
#include <utility>

namespace testing_support {
namespace {

// Owns the session but not the socket: SSL_set_fd leaves closing the descriptor to the server.
class TlsChannel final : public HttpChannel {
 public:
  explicit TlsChannel(SSL* session) : session_(session) {}
  ~TlsChannel() override {
    SSL_shutdown(session_);
    SSL_free(session_);
  }
  TlsChannel(const TlsChannel&) = delete;
  TlsChannel& operator=(const TlsChannel&) = delete;

  bool ReceiveByte(char& byte) override { return SSL_read(session_, &byte, 1) == 1; }
  bool SendAll(std::string_view bytes) override {
    size_t written = 0;
    // An empty buffer counts as sent without calling OpenSSL.
    return bytes.empty() ||
           (SSL_write_ex(session_, bytes.data(), bytes.size(), &written) == 1 && written == bytes.size());
  }

 private:
  SSL* const session_;
};

}  // namespace

// The server accepts as soon as it is built, and its workers use the context, so server_ has to be
// initialized after context_, and context_ after certificate_.
LoopbackTlsServer::LoopbackTlsServer(const std::vector<std::string>& hostNames)
    : hostNames_(hostNames),
      certificate_(hostNames),
      context_(MakeContext(certificate_)),
      server_([this](int connection) { return Handshake(connection); }) {}

std::unique_ptr<SSL_CTX, LoopbackTlsServer::ContextFree> LoopbackTlsServer::MakeContext(
    const TestCertificate& certificate) {
  std::unique_ptr<SSL_CTX, ContextFree> context(SSL_CTX_new(TLS_server_method()));
  if (!context || SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION) != 1 ||
      SSL_CTX_use_certificate(context.get(), certificate.Certificate()) != 1 ||
      SSL_CTX_use_PrivateKey(context.get(), certificate.Key()) != 1) {
    throw std::runtime_error("loopback TLS server: no TLS context");
  }
  // Each connection answers one request and closes: no session is worth resuming.
  SSL_CTX_set_session_cache_mode(context.get(), SSL_SESS_CACHE_OFF);
  return context;
}

// Without an ALPN answer the client speaks HTTP/1.1, the one protocol the server reads.
std::unique_ptr<HttpChannel> LoopbackTlsServer::Handshake(int connection) const {
  // Runs on the connection's worker thread, so a slow handshake does not hold up accepting. Null
  // makes the server close the socket without recording a request.
  SSL* session = SSL_new(context_.get());
  if (session == nullptr) {
    return nullptr;
  }
  if (SSL_set_fd(session, connection) != 1 || SSL_accept(session) != 1) {
    SSL_free(session);
    return nullptr;
  }
  return std::make_unique<TlsChannel>(session);
}

// The first name exists, since TestCertificate throws on an empty list.
std::string LoopbackTlsServer::Url(const std::string& path) const { return "https://" + hostNames_[0] + path; }

std::string LoopbackTlsServer::HostResolverRules() const {
  std::string rules;
  for (const std::string& name : hostNames_) {
    rules += (rules.empty() ? "MAP " : ", MAP ") + name + " 127.0.0.1:" + std::to_string(Port());
  }
  return rules;
}

}  // namespace testing_support
