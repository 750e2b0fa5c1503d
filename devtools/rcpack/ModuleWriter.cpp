/*
 * Packs a manifest's resources and string tables into one zip archive. The resources are gathered
 * first in a map keyed by entry name, which catches duplicates and fixes the order of writing.
 * Each then passes through EntryContent, which picks the conversion for its kind, and AddEntry,
 * while the files read collect in a list for the caller. The work goes to a temporary file that
 * takes the output's name at the end.
 */
#include "ModuleWriter.h"

#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

#include <zip.h>

#include "MenuText.h"
#include "PageIncludes.h"
#include "crt/Utf.h"
#include "modules/ResourceArchive.h"
#include "modules/VersionResource.h"

namespace rcpack {
namespace {

// Closes the archive when WriteModule leaves its block, by an exception too; unique_ptr skips it
// when the open gave null.
struct ZipCloser {
  void operator()(void* file) const { zipClose(file, nullptr); }
};

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  // Tests the input, not the buffer: streaming an empty file sets the buffer's fail bit, yet an
  // empty file is valid here.
  if (!in) {
    throw std::runtime_error("cannot read " + file.string());
  }
  return content.str();
}

void AddEntry(zipFile archive, const std::string& name, const std::string& content) {
  zip_fileinfo info{};
  // A fixed date, 1 January as months count from 0, keeps the clock out of the bytes. Zip dates
  // begin at 1980.
  info.tmz_date.tm_year = 1980;
  info.tmz_date.tm_mday = 1;
  if (zipOpenNewFileInZip64(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION, 1) != ZIP_OK ||
      zipWriteInFileInZip(archive, content.data(), static_cast<unsigned>(content.size())) != ZIP_OK ||
      zipCloseFileInZip(archive) != ZIP_OK) {
    throw std::runtime_error("cannot write entry " + name);
  }
}

std::string StringTable(const std::vector<std::filesystem::path>& files) {
  std::map<uint32_t, std::u16string> strings;
  for (const auto& file : files) {
    auto parsed = modules::ParseStringTable(ReadFile(file));
    if (!parsed) {
      throw std::runtime_error("malformed string table " + file.string());
    }
    // merge brings over just the ids the newer file lacks, so a later file wins: with id 5 as "a"
    // in the first and "b" in the second, "b" stays.
    parsed->merge(strings);
    strings = std::move(*parsed);
  }
  return modules::SerializeStringTable(strings);
}

// A missing file is an empty answer, so that ExpandIncludes can name the page in its error; a file
// that is there but can't be read still throws.
std::optional<std::string> ReadIfThere(const std::filesystem::path& file) {
  if (!std::filesystem::is_regular_file(file)) {
    return std::nullopt;
  }
  return ReadFile(file);
}

// The comparison is case-sensitive: "a.HTML" is no page and its directives stay unexpanded.
bool IsPage(const std::filesystem::path& file) { return file.extension() == ".html" || file.extension() == ".htm"; }

// The fragments a page includes join the inputs, so that a change to one packs its pages again.
std::string EntryContent(const ManifestResource& resource, std::vector<std::filesystem::path>& inputs) {
  if (resource.menuText) {
    return MenuTemplateFromText(ReadFile(resource.file));
  }
  if (IsPage(resource.file)) {
    ExpandedPage page = ExpandIncludes(resource.file, ReadIfThere);
    inputs.insert(inputs.end(), page.fragments.begin(), page.fragments.end());
    return std::move(page.text);
  }
  if (!resource.versionDescription) {
    return ReadFile(resource.file);
  }
  const auto description = modules::ParseVersionDescription(ReadFile(resource.file));
  if (!description) {
    throw std::runtime_error("malformed version description " + resource.file.string());
  }
  const std::vector<uint8_t> bytes = modules::BuildVersionResource(*description);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

std::vector<std::filesystem::path> WriteModule(const Manifest& manifest, const std::filesystem::path& output) {
  std::map<std::string, const ManifestResource*> entries;
  for (const auto& resource : manifest.resources) {
    const std::string name = modules::EntryName(resource.type, resource.name);
    // emplace leaves the first resource in place on a clash, so the message can name both files.
    // This runs before anything is created on disk.
    if (!entries.emplace(name, &resource).second) {
      throw std::runtime_error("resource " + name + " comes from both " + entries[name]->file.string() + " and " +
                               resource.file.string());
    }
  }
  const std::filesystem::path temporary = output.string() + ".tmp";
  std::vector<std::filesystem::path> inputs = manifest.stringFiles;
  for (const auto& [language, files] : manifest.languageStringFiles) {
    inputs.insert(inputs.end(), files.begin(), files.end());
  }
  {
    // The block ends before the rename because closing writes the zip's central directory; until
    // then the file is not a readable archive.
    std::unique_ptr<void, ZipCloser> archive(zipOpen64(temporary.c_str(), APPEND_STATUS_CREATE));
    if (!archive) {
      throw std::runtime_error("cannot create " + temporary.string());
    }
    for (const auto& [name, resource] : entries) {
      AddEntry(archive.get(), name, EntryContent(*resource, inputs));
      inputs.push_back(resource->file);
    }
    if (!manifest.stringFiles.empty()) {
      AddEntry(archive.get(), modules::kStringTableEntry, StringTable(manifest.stringFiles));
    }
    for (const auto& [language, files] : manifest.languageStringFiles) {
      AddEntry(archive.get(), modules::LanguageStringTableEntryName(language), StringTable(files));
    }
  }
  // A throw further up never gets here, so an earlier module at the output path stays as it was.
  std::filesystem::rename(temporary, output);
  return inputs;
}

}  // namespace rcpack
