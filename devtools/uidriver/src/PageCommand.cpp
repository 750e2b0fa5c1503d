#include "PageCommand.h"

#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/resources/ResLoader.h"
#include "htmlui/resources/ResourceName.h"

namespace uidriver {
namespace {

constexpr std::u16string_view kLoadPage = u"load_page";
constexpr std::u16string_view kPageParameter = u"page";
constexpr size_t kPageToken = 2;

}  // namespace

std::u16string PageOfCommand(const std::u16string& text) {
  const ZmHtm_Command command(text);
  if (command.GetVerbText() != kLoadPage) {
    return {};
  }
  if (command.Params().Has(kPageParameter)) {
    return command.Params().Get(kPageParameter);
  }
  return command.Tokens().size() > kPageToken ? command.Tokens()[kPageToken] : std::u16string();
}

std::u16string PageResourceName(const std::u16string& page) { return htmlui::ResourceNameOfPath(page); }

bool PageExists(const std::u16string& page) {
  return ResLoader((u"res:" + page).c_str(), htmlui::kResourceKindPage, nullptr).HasContent();
}

}  // namespace uidriver
