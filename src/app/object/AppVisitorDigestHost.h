#pragma once

// The toasters' visitor ids in the running program: the machine digest lives with the application's texts.

#include "notify/toasters/VisitorDigestHost.h"

class AppVisitorDigestHost final : public VisitorDigestHost {
 public:
  std::u16string MakeMachineDigestText(const std::u16string& text) override;
};
