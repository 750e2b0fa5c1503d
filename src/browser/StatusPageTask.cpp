/*
 * Posts a task that captures nothing, so it may outlive the caller's own data.
 */
#include "browser/StatusPageTask.h"

#include "htmlui/commands/ZmHtm_Command.h"

namespace {

constexpr char16_t kStatusPageCommand[] = u"load_page:page_status";

}  // namespace

void PostStatusPageTask(WebContentWindowHost& host) {
  host.PostGuiTask([] { ZmHtm_Command(kStatusPageCommand).ExecuteEx(nullptr); });
}
