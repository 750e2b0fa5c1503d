#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace hlengine {

struct StyleSheet;

// The process-wide style sheets every document starts from: the engine's defaults, then what the
// host appended.
class MasterStyles {
 public:
  static void Append(std::string_view css);
  static std::vector<std::shared_ptr<const StyleSheet>> Sheets();
  // Changes whenever a sheet is appended, so documents know to rebuild their cascade.
  static uint64_t Version();
  // Back to the engine's defaults only; for tests that append sheets.
  static void Reset();
};

}  // namespace hlengine
