/*
 * Rebuilds a command's text from its verb, arguments and parameters and records it as a pending
 * step in UTF-8.
 */
#include "app/object/RecordedCommand.h"

#include <string>

#include "app/object/PendingSteps.h"
#include "crt/Utf.h"
#include "htmlui/commands/ZmHtm_Command.h"

namespace app {

void RecordCommand(ZmAppContext&, ZmHtm_Command& command) {
  const std::u16string* word = command.GetVerb();
  std::u16string text = word != nullptr ? *word : std::u16string();
  const auto& tokens = command.Tokens();
  // Argument 1 is token 2, so the two tokens before it are skipped.
  for (size_t index = 2; index < tokens.size(); ++index) {
    text += u':' + tokens[index];
  }
  if (!command.Params().empty()) {
    // The opening bracket serves as the first separator: a=1 and b=2 give "(a=1,b=2)".
    std::u16string separator = u"(";
    for (const auto& [key, value] : command.Params()) {
      text += separator + key + u'=' + value;
      separator = u",";
    }
    text += u')';
  }
  RecordPendingStep(crt::Utf16ToUtf8(text));
}

}  // namespace app
