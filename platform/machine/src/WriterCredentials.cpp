/*
 * Receives socket data together with the pid of the process that sent it, taken from the
 * credentials the kernel attaches. ReceiveWriterCredentials has to switch this on first.
 */
#include "machine/WriterCredentials.h"

#include <cerrno>
#include <cstring>

#include <sys/socket.h>

namespace machine {

bool ReceiveWriterCredentials(int listener) {
  const int on = 1;
  return ::setsockopt(listener, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) == 0;
}

ssize_t ReceiveFromWriter(int socket, void* buffer, size_t size, int flags, pid_t& writer) {
  // Stays 0 on failure, at end of stream or when no credentials arrive, so callers can tell an
  // unknown writer.
  writer = 0;
  iovec data{buffer, size};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
  msghdr message{};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  ssize_t count = 0;
  do {
    // Close-on-exec keeps descriptors passed along with the data from leaking into programs
    // started later.
    count = ::recvmsg(socket, &message, flags | MSG_CMSG_CLOEXEC);
  } while (count < 0 && errno == EINTR);
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); count > 0 && header != nullptr;
       header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_CREDENTIALS &&
        header->cmsg_len == CMSG_LEN(sizeof(ucred))) {
      ucred credentials{};
      // Copied out because control data need not be aligned for a ucred.
      std::memcpy(&credentials, CMSG_DATA(header), sizeof credentials);
      writer = credentials.pid;
    }
  }
  return count;
}

}  // namespace machine
