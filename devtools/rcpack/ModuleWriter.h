#pragma once

// Writes a resource module from a manifest. The archive is the same for the same inputs (entries in
// order, fixed time stamps), so rebuilding an unchanged module changes nothing downstream.
// Pages (.htm, .html) go in with their includes expanded (PageIncludes.h).

#include <filesystem>
#include <vector>

#include "Manifest.h"

namespace rcpack {

// Throws std::runtime_error on a duplicate resource, a malformed string table or a write failure.
// Answers every file that went in, for the dependency file.
std::vector<std::filesystem::path> WriteModule(const Manifest& manifest, const std::filesystem::path& output);

}  // namespace rcpack
