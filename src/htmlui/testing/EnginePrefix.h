#pragma once

#include <filesystem>

#include "machine/TemporaryPrefix.h"

namespace htmlui::testing {

// A fresh machine prefix whose program folder holds the engine module the application object binds, and
// whose data folder exists.
class EnginePrefix {
 public:
  explicit EnginePrefix(const std::filesystem::path& engineModule);

  const std::filesystem::path& Root() const { return prefix_.Root(); }
  std::filesystem::path ProgramFolder() const;

 private:
  machine::TemporaryPrefix prefix_;
};

}  // namespace htmlui::testing
