#include "rpcrt/Server.h"

#include <cerrno>
#include <optional>
#include <stdexcept>
#include <system_error>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ConnectionSet.h"
#include "ConnectionWatch.h"
#include "ServerConnection.h"
#include "UnixSocket.h"
#include "machine/PeerProcess.h"
#include "rpcrt/Endpoint.h"

namespace rpcrt {

class Server::Impl {
 public:
  Impl(const InterfaceFormat& format, std::vector<ServerProcedure> procedures)
      : format_(format), procedures_(std::move(procedures)), path_(SocketPath(format.id)) {
    if (procedures_.size() != format_.procedures.size()) {
      throw std::invalid_argument("one procedure per entry of the interface's table");
    }
    listener_ = ListenAt(path_);
    socketInode_ = InodeOf(path_);
    wake_ = machine::UniqueFd(eventfd(0, EFD_CLOEXEC));
    if (!wake_.IsValid()) {
      throw std::system_error(errno, std::generic_category(), "eventfd");
    }
    acceptor_ = std::thread([this] { AcceptLoop(); });
  }

  ~Impl() {
    eventfd_write(wake_.Get(), 1);
    acceptor_.join();
    connections_.EndAll();
    // A newer server may have taken the name meanwhile; leave its socket alone.
    if (InodeOf(path_) == socketInode_) {
      unlink(path_.c_str());
    }
  }

  size_t OpenContextCount() const { return contexts_->Count(); }
  IncompleteInput Incomplete() const { return {connections_.IncompleteFrames(), connections_.IncompleteBytes()}; }
  size_t IdleConnections() const { return connections_.IdleCount(); }

 private:
  static ino_t InodeOf(const std::filesystem::path& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 ? status.st_ino : 0;
  }

  void AcceptLoop() {
    pollfd pollers[2] = {{listener_.Get(), POLLIN, 0}, {wake_.Get(), POLLIN, 0}};
    while (true) {
      if (poll(pollers, 2, -1) < 0) {
        if (errno == EINTR) {
          continue;
        }
        return;
      }
      if (pollers[1].revents) {
        return;
      }
      machine::UniqueFd fd(accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
      const std::optional<PeerCredentials> peer = fd.IsValid() ? PeerOf(fd.Get()) : std::nullopt;
      // A peer whose user cannot be told cannot be held to its limit: it is closed at once, as is one for
      // whom no place can be made, and its client sees the call fail; so is one that sent before it was
      // admitted, since what it sent may come from the program it ran before.
      if (!peer || SentEarly(fd.Get())) {
        continue;
      }
      // Taken before the client is admitted; the process of another user may not be looked at, and its
      // connection is served without one.
      std::shared_ptr<const machine::PeerProcess> process = machine::PeerProcess::OfConnection(fd.Get());
      auto connection =
          std::make_shared<ServerConnection>(std::move(fd), peer->user, peer->process, std::move(process), format_,
                                             procedures_, contexts_, [this] { watch_.LookAgain(); });
      connection->Socket().AcceptOnlyFrom(peer->process);
      if (connections_.Start(connection)) {
        connection->Socket().Admit();
        watch_.LookAgain();
      }
    }
  }

  static bool SentEarly(int fd) {
    uint8_t probe = 0;
    return recv(fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
  }

  const InterfaceFormat& format_;
  const std::vector<ServerProcedure> procedures_;
  const std::filesystem::path path_;
  const std::shared_ptr<ContextTable> contexts_ = std::make_shared<ContextTable>();
  machine::UniqueFd listener_;
  ino_t socketInode_ = 0;
  machine::UniqueFd wake_;
  ConnectionSet connections_{kMaxConnections, kMaxConnectionsPerPeer};
  ConnectionWatch watch_{connections_, kStallTimeout, kIdleTimeout};
  std::thread acceptor_;
};

Server::Server(const InterfaceFormat& format, std::vector<ServerProcedure> procedures)
    : impl_(std::make_unique<Impl>(format, std::move(procedures))) {}

Server::~Server() = default;

size_t Server::OpenContextCount() const { return impl_->OpenContextCount(); }

Server::IncompleteInput Server::Incomplete() const { return impl_->Incomplete(); }

size_t Server::IdleConnections() const { return impl_->IdleConnections(); }

}  // namespace rpcrt
