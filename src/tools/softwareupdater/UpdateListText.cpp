/*
 * Builds the text in one pass: each id is quoted and escaped as it is copied, and no ids give
 * {[]}.
 */
#include "tools/softwareupdater/UpdateListText.h"

std::string BuildUpdateListText(const std::vector<std::string>& databaseIds) {
  std::string text = "{[";
  for (size_t i = 0; i < databaseIds.size(); ++i) {
    text += i == 0 ? "\"" : ",\"";
    for (const char c : databaseIds[i]) {
      if (c == '"' || c == '\\') {
        text += '\\';
      }
      text += c;
    }
    text += '"';
  }
  return text + "]}";
}
