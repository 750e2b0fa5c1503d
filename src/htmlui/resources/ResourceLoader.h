#pragma once

// The embedded browser's default resource loader: "res:" URLs from the program's module resources,
// "file:" URLs from below the resource folder (the program's folder and "\Resources\"), "elem:" numbers
// from the loader's texts. The browser's own loaders extend it.

#include <string>
#include <vector>

#include "crt/WinTypes.h"

namespace kdw::common_ui {

struct ResourceData {
  ResourceData() = default;
  ResourceData(const ResourceData&) = delete;
  ResourceData& operator=(const ResourceData&) = delete;

  const BYTE* data = nullptr;
  HGLOBAL resource = nullptr;
  HRSRC resourceInfo = nullptr;
  DWORD size = 0;
  // Set by file loads.
  std::u16string fullPath;
  // Set by element-text loads.
  std::u16string text;
  // What a file load read; `data` points into it.
  std::vector<BYTE> fileContent;
};

struct LoadRequest {
  std::u16string url;
  // The path part of the URL.
  std::u16string path;
  int schemeKind = 0;
  ResourceData* result = nullptr;
};

class ResourceLoader {
 public:
  // Throws std::runtime_error when the program's own path cannot be read.
  ResourceLoader();
  virtual ~ResourceLoader() = default;
  ResourceLoader(const ResourceLoader&) = delete;
  ResourceLoader& operator=(const ResourceLoader&) = delete;

  virtual bool Load(const LoadRequest& request);
  virtual bool LoadResource(LPCWSTR name, LPCWSTR type, ResourceData& result);
  // False for a path that leaves the resource folder and for a file that cannot be read; an empty file is
  // loaded.
  virtual bool LoadFile(const std::u16string& relativePath, ResourceData& result);
  // Texts by number are the derived loaders' business: nothing here.
  virtual bool LoadById(UINT number, std::u16string& text);
  virtual HMODULE GetModule();

  // Ends with "\".
  const std::u16string& BaseFolder() const { return baseFolder_; }

 protected:
  std::u16string baseFolder_;
};

}  // namespace kdw::common_ui
