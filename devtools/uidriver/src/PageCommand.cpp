/*
 * Works out which page or dialog resource a command refers to and whether the program's resources
 * hold it. The two ...OfCommand functions only read the command's text and answer with an empty
 * string when it names nothing; the ...Exists functions try a real load through ResLoader.
 */
#include "PageCommand.h"

#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/resources/ResLoader.h"
#include "htmlui/resources/ResourceName.h"
#include "modules/Modules.h"

namespace uidriver {
namespace {

constexpr std::u16string_view kLoadPage = u"load_page";
constexpr std::u16string_view kPageParameter = u"page";
constexpr size_t kPageToken = 2;
constexpr std::u16string_view kResourcePrefix = u"IDR_HTM_";
constexpr std::u16string_view kDialogParameter = u"dialog";

}  // namespace

std::u16string PageOfCommand(const std::u16string& text) {
  const ZmHtm_Command command(text);
  if (command.GetVerbText() != kLoadPage) {
    return {};
  }
  // The named parameter wins even when it is empty; the position is not tried then.
  if (command.Params().Has(kPageParameter)) {
    return command.Params().Get(kPageParameter);
  }
  // The size is checked before indexing, so a command with too few tokens gives an empty name.
  return command.Tokens().size() > kPageToken ? command.Tokens()[kPageToken] : std::u16string();
}

std::u16string PageResourceName(const std::u16string& page) { return htmlui::ResourceNameOfPath(page); }

bool PageExists(const std::u16string& page) {
  // Takes the page's own name, not the result of PageResourceName.
  return ResLoader((u"res:" + page).c_str(), htmlui::kResourceKindPage, nullptr).HasContent();
}

// Does not look at the verb, so any command can name a dialog. The named parameter is returned
// unchecked, while a token must start with kResourcePrefix.
std::u16string DialogResourceOfCommand(const std::u16string& text) {
  const ZmHtm_Command command(text);
  if (command.Params().Has(kDialogParameter)) {
    return command.Params().Get(kDialogParameter);
  }
  for (const std::u16string& token : command.Tokens()) {
    if (token.starts_with(kResourcePrefix)) {
      return token;
    }
  }
  return {};
}

bool DialogResourceExists(const std::u16string& name) {
  ResLoader loader(nullptr, htmlui::kResourceKindPage, nullptr);
  return loader.Load(true, true, name.c_str(), RT_HTML, false);
}

}  // namespace uidriver
