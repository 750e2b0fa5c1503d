#pragma once

// An X server of the test's own: Xvfb on a display number it picks itself, told back through a pipe once it
// accepts connections, so nothing waits on the clock. Without Xvfb the test uses the display DISPLAY names;
// without either it has no server and skips.

#include <string>

#include <sys/types.h>

#include <xcb/xcb.h>

namespace x11test {

class PrivateXServer {
 public:
  PrivateXServer();
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  // ":N", or empty when there is no server to use.
  const std::string& Display() const { return display_; }
  // Why there is none.
  const std::string& Missing() const { return missing_; }

 private:
  bool StartXvfb();

  pid_t child_ = -1;
  // Held for the server's lifetime: the server ends with the last connection, so it also goes when the test
  // program dies without its destructors.
  xcb_connection_t* keepAlive_ = nullptr;
  std::string display_;
  std::string missing_;
};

}  // namespace x11test
