#pragma once

// The query keys the remote-content service knows, each bound to one field of ClientParameters, and the fill
// that turns a request's pairs into the message's Base64 text.

#include <map>
#include <span>
#include <string>

namespace com::zemro::ipm {
class ClientParameters;
}  // namespace com::zemro::ipm

// Ordered and matched by plain comparison of the UTF-16 units: the keys' case counts.
using IpmQueryMap = std::map<std::u16string, std::u16string>;

enum class ClientParameterKind {
  kNumber,      // a signed decimal number (64 bits)
  kText,        // the value's UTF-8
  kTextList,    // ";"-separated texts, one element each
  kNumberList,  // "."-separated 32-bit numbers, one element each
};

struct ClientParameterKey {
  const char16_t* key;
  int field;
  ClientParameterKind kind;
  // Sets the field from the value found under the key: a single value that does not convert throws, a list
  // leaves out the pieces that do not.
  void (*fill)(com::zemro::ipm::ClientParameters& message, const std::u16string& value);
};

// In the order the fill takes them.
std::span<const ClientParameterKey> ClientParameterKeys();

// A fresh message filled from the known keys of `parameters`, its Base64 text in place of `output`'s content.
// A value that does not convert costs only its own field (a list only its own piece); keys the table does not
// know are never looked at. Only memory running out while a list is cut reaches the caller, and `output` then
// keeps what it held.
void fillClientParameters(std::u16string& output, IpmQueryMap parameters);
