#pragma once

// What remote content's toasters ask of the running application for their visitor ids: "0x" and sixteen
// hexadecimal digits of the machine digest of the text.

#include <string>

class VisitorDigestHost {
 public:
  virtual ~VisitorDigestHost() = default;

  virtual std::u16string MakeMachineDigestText(const std::u16string& text) = 0;
};
