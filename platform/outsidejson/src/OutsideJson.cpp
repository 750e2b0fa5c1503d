/*
 * Parses one text with a JsonCpp reader built for the call, and turns both ways the reader can
 * refuse, a false answer and a thrown exception, into nullopt plus a message.
 */
#include "outsidejson/OutsideJson.h"

#include <exception>
#include <memory>

namespace outsidejson {

std::optional<Json::Value> ParseOutsideJson(std::string_view text, std::string* error) {
  Json::CharReaderBuilder builder;
  builder["stackLimit"] = kMaxOutsideJsonDepth;
  builder["collectComments"] = false;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value value;
  std::string errors;
  try {
    if (reader->parse(text.data(), text.data() + text.size(), &value, &errors)) {
      return value;
    }
  } catch (const std::exception& thrown) {
    // The throw skipped the normal return, so the message comes from the exception instead.
    errors = thrown.what();
  }
  if (error != nullptr) {
    *error = errors;
  }
  return std::nullopt;
}

}  // namespace outsidejson
