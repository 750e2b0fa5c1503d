#pragma once

// Serves other processes of the prefix the windows of the classes this process publishes: a peer asks
// for a window by class and name, then sends or posts it messages; WM_COPYDATA arrives with its payload
// copied into this process. Only windows this publisher has answered can be reached.

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "PollingThread.h"
#include "crt/WinTypes.h"
#include "machine/UniqueFd.h"

namespace shell {

class WindowPublisher {
 public:
  WindowPublisher();
  WindowPublisher(const WindowPublisher&) = delete;
  WindowPublisher& operator=(const WindowPublisher&) = delete;

  // False when another live process of the prefix publishes the class already.
  bool Publish(const std::u16string& className);
  bool Publishes(std::u16string_view className);

 private:
  std::vector<int> ListenerFds();
  void AcceptAndAnswer(int listener);
  void Answer(int connection, const std::u16string& className);

  std::mutex mutex_;
  std::map<std::u16string, machine::UniqueFd> listeners_;  // by folded class name
  std::map<int, std::u16string> classOfListener_;
  std::set<uintptr_t> answered_;
  PollingThread thread_;
};

}  // namespace shell
