/*
 * Serialises a message to bytes, encodes them as Base64 and widens the text to UTF-16.
 */
#include "remotecontent/encoding/ClientParametersPackaging.h"

#include <utility>

#include "crt/Utf.h"
#include "suite/common/Base64.h"

void PackageClientParameters(const com::zemro::ipm::ClientParameters& message, std::u16string& output) {
  std::string bytes;
  // No field is required, so serialising cannot fail.
  message.SerializeToString(&bytes);
  const auto* first = reinterpret_cast<const unsigned char*>(bytes.data());
  std::u16string text = crt::Utf8ToUtf16(base64Encode(first, first + bytes.size()));
  // The result is complete before this move, so no half-built text reaches `output`.
  output = std::move(text);
}
