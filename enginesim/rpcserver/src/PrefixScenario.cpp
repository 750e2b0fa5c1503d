/*
 * Sets the service up from the store folder's files, then plays the timed control lines on a
 * thread of its own. The constructor does all the reading before that thread starts; afterwards
 * the two sides share only the stop flag, under the mutex, which the destructor sets before it
 * joins the thread.
 */
#include "enginesim/rpcserver/PrefixScenario.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include <boost/property_tree/ptree.hpp>

#include "crt/Clock.h"
#include "enginesim/rpcserver/ControlCommands.h"
#include "enginesim/rpcserver/RpcServices.h"
#include "machine/WindowsPath.h"

namespace enginesim {
namespace {

constexpr char16_t kStoreFolder[] = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\enginesim\\";

std::filesystem::path StoreFile(const std::u16string& name) {
  std::filesystem::path file;
  // A path that cannot be mapped becomes an empty one, which ReadIfPresent then treats as an
  // absent file.
  return machine::MapWindowsPath(kStoreFolder + name, file) == 0 ? file : std::filesystem::path();
}

std::optional<std::string> ReadIfPresent(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) {
    return std::nullopt;
  }
  std::ostringstream text;
  text << stream.rdbuf();
  return text.str();
}

std::vector<std::pair<uint64_t, std::string>> ParseTimeline(const std::string& text) {
  std::vector<std::pair<uint64_t, std::string>> timeline;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) {
      continue;
    }
    std::istringstream fields(line);
    uint64_t milliseconds = 0;
    if (!(fields >> milliseconds)) {
      throw std::runtime_error("software-health scenario: not \"<milliseconds> <control line>\": " + line);
    }
    std::string command;
    // "1500 change-state 2" gives 1500 and "change-state 2". The entries keep the file's order;
    // they are not sorted by time.
    std::getline(fields >> std::ws, command);
    timeline.emplace_back(milliseconds, command);
  }
  return timeline;
}

}  // namespace

PrefixScenario::PrefixScenario(RpcServices& services, ControlCommands& commands)
    : services_(services), commands_(commands) {
  // Comes first, so that journal lines from the later steps reach the file too.
  services_.KeepJournalIn(StoreFile(u"journal.txt"));
  if (const std::optional<std::string> products = ReadIfPresent(StoreFile(u"software-health.info"))) {
    try {
      services_.AddProducts(*products);
    } catch (const boost::property_tree::ptree_error& failure) {
      throw std::runtime_error(std::string("software-health products: ") + failure.what());
    }
  }
  if (const std::optional<std::string> scenario = ReadIfPresent(StoreFile(u"software-health-scenario.txt"))) {
    timeline_ = ParseTimeline(*scenario);
    // Started last, as the thread reads timeline_ without the lock.
    thread_ = std::thread([this] { RunTimeline(); });
  }
}

PrefixScenario::~PrefixScenario() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so that the change cannot slip in between the waiting thread's check
    // and its sleep.
    stopping_ = true;
  }
  stopped_.notify_all();
  if (thread_.joinable()) {
    thread_.join();
  }
}

void PrefixScenario::RunTimeline() {
  const uint64_t start = crt::CurrentClock().TickCount();
  for (const auto& [milliseconds, command] : timeline_) {
    {
      std::unique_lock lock(mutex_);
      // Times count from the start, not from the entry before: 1000 and 1500 fall due 500 ms
      // apart. The lock ends with this block, so the destructor can set the flag while a command
      // runs.
      if (crt::CurrentClock().WaitUntil(lock, stopped_, start + milliseconds, [this] { return stopping_; })) {
        return;
      }
    }
    services_.Note("scenario " + command + " -> " + commands_.Run(command));
  }
}

}  // namespace enginesim
