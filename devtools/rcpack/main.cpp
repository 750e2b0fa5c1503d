// rcpack: builds a resource module from a manifest.
//   rcpack [--depfile <file>] <manifest> <output>

#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "Manifest.h"
#include "ModuleWriter.h"

namespace {

std::string EscapedForDepfile(const std::filesystem::path& path) {
  std::string escaped;
  for (char character : std::filesystem::absolute(path).lexically_normal().string()) {
    if (character == ' ' || character == '#' || character == '\\') {
      escaped += '\\';
    } else if (character == '$') {
      escaped += '$';
    }
    escaped += character;
  }
  return escaped;
}

void WriteDepfile(const std::filesystem::path& depfile, const std::filesystem::path& output,
                  const std::filesystem::path& manifestFile, const rcpack::Manifest& manifest,
                  const std::vector<std::filesystem::path>& inputs) {
  std::ofstream out(depfile);
  out << EscapedForDepfile(output) << ":";
  out << " \\\n  " << EscapedForDepfile(manifestFile);
  // A folder's time stamp moves when a file is added or removed, which the times of the files
  // already listed would not show.
  for (const auto& path : manifest.folders) {
    out << " \\\n  " << EscapedForDepfile(path);
  }
  for (const auto& path : inputs) {
    out << " \\\n  " << EscapedForDepfile(path);
  }
  out << "\n";
}

int Usage() {
  std::cerr << "usage: rcpack [--depfile <file>] <manifest> <output>\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::filesystem::path depfile;
  // The option counts in first place alone. Once it and its value are removed, exactly two
  // arguments must be left, so "--depfile d m" ends in the usage text.
  if (arguments.size() >= 2 && arguments[0] == "--depfile") {
    depfile = arguments[1];
    arguments.erase(arguments.begin(), arguments.begin() + 2);
  }
  if (arguments.size() != 2) {
    return Usage();
  }
  try {
    const std::filesystem::path manifestFile = arguments[0];
    const std::filesystem::path output = arguments[1];
    const rcpack::Manifest manifest = rcpack::ReadManifest(manifestFile);
    const auto inputs = rcpack::WriteModule(manifest, output);
    // Comes after the module is written, as the inputs are known only then; a failed pack leaves
    // an earlier dependency file untouched.
    if (!depfile.empty()) {
      WriteDepfile(depfile, output, manifestFile, manifest, inputs);
    }
  } catch (const std::exception& error) {
    std::cerr << "rcpack: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
