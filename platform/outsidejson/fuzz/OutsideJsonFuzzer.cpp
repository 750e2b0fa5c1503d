// Any bytes from outside: the reader answers a value or "unreadable" and never throws or exhausts the stack,
// and what it answers is written and read back as readable again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <json/json.h>

#include "outsidejson/OutsideJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<Json::Value> value =
      outsidejson::ParseOutsideJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (value && !outsidejson::ParseOutsideJson(Json::writeString(Json::StreamWriterBuilder(), *value))) {
    std::abort();
  }
  return 0;
}
