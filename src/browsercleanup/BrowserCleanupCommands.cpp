/*
 * Maps the page command start_browser_cleanup to a handler that either loads the clean-up page or
 * passes the command straight to the registered frame behaviour. An argument is stored in the
 * frame before either happens, so it is there when the page comes up. The use is saved and
 * reported at the end, even when no frame was found.
 */
#include "browsercleanup/BrowserCleanupCommands.h"

#include <cstdint>
#include <string>
#include <vector>

#include "browsercleanup/BrowserCleanupFrame.h"
#include "engine/interfaces/IZemroCore.h"
#include "htmlui/commands/ZmHtm_Command.h"

namespace {

constexpr DWORD kFeatureBrowserCleanup = 10;

// The argument the clean-up page is to use next: argument 2 after "cleanup", else argument 1.
std::u16string CleanupArgument(const std::vector<std::u16string>& tokens, bool cleanup) {
  const size_t index = cleanup ? 3 : 2;
  return tokens.size() > index ? tokens[index] : std::u16string();
}

void StartBrowserCleanup(ZmAppContext& context, ZmHtm_Command& command) {
  const auto& tokens = command.Tokens();
  const bool cleanup = tokens.size() > 2 && tokens[2] == u"cleanup";
  const std::u16string argument = CleanupArgument(tokens, cleanup);
  auto* services = dynamic_cast<ZmAppServices*>(&context);
  auto* frame = services != nullptr
                    ? dynamic_cast<bcu::BrowserCleanupFrame*>(services->FindBehavior("BrowserCleanupFrame"))
                    : nullptr;
  // An empty argument does not clear an earlier one; the frame keeps what it was last given.
  if (frame != nullptr && !argument.empty()) {
    frame->SetPendingArgument(argument);
  }
  if (!cleanup) {
    ZmHtm_Command(u"load_page:page_plugin_cleanup").Execute(nullptr);
  } else if (frame != nullptr) {
    frame->HandleCommand(command);
  }
  const int32_t used = 1;
  if (services != nullptr) {
    services->SaveUiValue(u"browserCleanupUsed", &used, sizeof(used));
  }
  if (IZemroCore* core = context.Core()) {
    core->ReportFeatureUsage(kFeatureBrowserCleanup, nullptr, 0);
  }
}

constexpr ZmAppCommand kCommands[] = {
    {u"start_browser_cleanup", &StartBrowserCleanup},
};

}  // namespace

ZmAppCommandTable BrowserCleanupCommands() { return kCommands; }
