#include "ChromiumRuntime.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include <unistd.h>

#include "chromium/ChromiumArguments.h"
#include "machine/WindowsPath.h"

namespace webview::chromium {
namespace {

// The profile folder under the cache path, made when missing; empty when the path does not map.
std::string ProfileUnder(const std::u16string& cachePath) {
  std::filesystem::path host;
  if (machine::MapWindowsPath(cachePath, host) != 0) {
    return "";
  }
  const std::filesystem::path profile = host / "Chromium";
  std::error_code ignored;
  std::filesystem::create_directories(profile, ignored);
  return profile.string();
}

}  // namespace

std::unique_ptr<ChromiumRuntime> ChromiumRuntime::Start(const std::string& executable, const CefSettings& settings,
                                                        const CefCommandLine& childSwitches, Hooks hooks) {
  ChromiumLaunch launch{executable, ProfileUnder(settings.cache_path.ToString16()), settings.user_agent.ToString(),
                        SwitchesOf(childSwitches), geteuid() == 0};
  const bool profileInCache = !launch.userDataFolder.empty();
  std::optional<ScratchFolder> scratch = profileInCache ? std::nullopt : ScratchFolder::Make();
  if (!profileInCache) {
    if (!scratch) {
      std::fprintf(stderr, "chromium: no folder for its profile\n");
      return nullptr;
    }
    launch.userDataFolder = scratch->Path().string();
  }
  std::unique_ptr<ChromiumProcess> process = ChromiumProcess::Spawn(ChromiumArguments(launch), std::move(scratch));
  if (!process) {
    return nullptr;
  }
  machine::UniqueFd toPeer = process->TakeCommandPipe();
  machine::UniqueFd fromPeer = process->TakeReplyPipe();
  try {
    return std::unique_ptr<ChromiumRuntime>(
        new ChromiumRuntime(std::move(process), std::move(toPeer), std::move(fromPeer), std::move(hooks)));
  } catch (const std::system_error& error) {
    std::fprintf(stderr, "chromium: %s\n", error.what());
    return nullptr;
  }
}

std::unique_ptr<ChromiumRuntime> ChromiumRuntime::StartOnPipes(machine::UniqueFd toPeer, machine::UniqueFd fromPeer,
                                                               Hooks hooks) {
  return std::unique_ptr<ChromiumRuntime>(
      new ChromiumRuntime(nullptr, std::move(toPeer), std::move(fromPeer), std::move(hooks)));
}

ChromiumRuntime::ChromiumRuntime(std::unique_ptr<ChromiumProcess> process, machine::UniqueFd toPeer,
                                 machine::UniqueFd fromPeer, Hooks hooks)
    : process_(std::move(process)) {
  auto closed = [watch = watch_, peerLost = std::move(hooks.peerLost)] {
    if (watch->stopping) {
      return;
    }
    if (ActiveConnection() == watch->connection) {
      SetActiveConnection(nullptr);
    }
    if (peerLost) {
      peerLost();
    }
  };
  connection_ = std::make_unique<PipeConnection>(std::move(toPeer), std::move(fromPeer), std::move(closed));
  watch_->connection = connection_.get();
  if (hooks.listen) {
    hooks.listen(*connection_);
  }
  SetActiveConnection(connection_.get());
}

ChromiumRuntime::~ChromiumRuntime() { Stop(); }

void ChromiumRuntime::Stop() {
  if (!connection_) {
    return;
  }
  watch_->stopping = true;
  if (ActiveConnection() == connection_.get()) {
    SetActiveConnection(nullptr);
  }
  connection_->Send("", "Browser.close", Json::Value(Json::objectValue));
  connection_->WaitUntilPeerEnded();
  connection_.reset();
  process_.reset();
}

}  // namespace webview::chromium
