#pragma once

// What goes into a resource module, read from a manifest: one directive a line, paths relative to the
// manifest's folder, "#" starting a comment line.
//
//   resource <type> <name> <file>   one resource; a type or name "#23" (or a plain number) is a number
//   tree <folder>                    every file below the folder, named by the res: rule
//                                    ("img/logo-small.png" is IDR_HTM_IMG_LOGO_SMALL_PNG), of type 23 for
//                                    .htm, .html, .css and .js, 1 for .cur, "HTML_IMG" otherwise
//   strings <file>                   the string table: UTF-8 lines "<id>=<text>"; the module's own, in 1033
//   language-strings <lang> <file>   the string table of another language (a decimal language id, not 1033)
//   version <file>                   the version resource (type 16, id 1) from a description of
//                                    "<key>=<value>" lines (modules/VersionResource.h)
//   bitmap <name> <file>             an RT_BITMAP: a BMP file, a header-less bitmap or a PNG, packed as it is
//   icon <name> <file>               an RT_GROUP_ICON: a whole .ico file
//   cursor <name> <file>             an RT_GROUP_CURSOR: a whole .cur file
//   menu <name> <file>               a menu (RT_MENU) written as text, see MenuText.h

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace rcpack {

struct ManifestResource {
  std::u16string type;  // canonical
  std::u16string name;  // canonical
  std::filesystem::path file;
  // The file is a version description, packed as the version resource it describes.
  bool versionDescription = false;
  bool menuText = false;  // packed from the text form
};

struct Manifest {
  std::vector<ManifestResource> resources;
  std::vector<std::filesystem::path> stringFiles;
  std::map<uint16_t, std::vector<std::filesystem::path>> languageStringFiles;
  // The tree folders and their subfolders: a file added to one changes its time and so rebuilds the module.
  std::vector<std::filesystem::path> folders;
};

// Throws std::runtime_error naming the line of a malformed directive or a missing file.
Manifest ReadManifest(const std::filesystem::path& manifestFile);

// The res: rule for a path below a tree folder.
std::u16string TreeResourceName(const std::filesystem::path& relative);
std::u16string TreeResourceType(const std::filesystem::path& relative);

}  // namespace rcpack
