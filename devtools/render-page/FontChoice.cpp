#include "FontChoice.h"

#include <array>
#include <cctype>

#include <fontconfig/fontconfig.h>

namespace renderpage {
namespace {

// The folders and caches of fontconfig's own default configuration, without the rules it includes.
constexpr const char* kFoldersAlone = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <dir>/usr/local/share/fonts</dir>
  <dir prefix="xdg">fonts</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
</fontconfig>
)";

// References that stand for ASCII or a no-break space, which every DejaVu face has.
constexpr std::array<std::string_view, 6> kPlainReferences = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&nbsp;"};

bool StartsPlainReference(std::string_view text) {
  if (text.size() < 2 || !(std::isalpha(static_cast<unsigned char>(text[1])) || text[1] == '#')) {
    return true;  // an ampersand that begins no reference stands for itself
  }
  for (const std::string_view reference : kPlainReferences) {
    if (text.starts_with(reference)) {
      return true;
    }
  }
  return false;
}

bool HoldsFonts(FcConfig* config) {
  const FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
  return fonts != nullptr && fonts->nfont > 0;
}

// Makes the configuration the one in force; the caller's reference is dropped either way.
void MakeCurrent(FcConfig* config) {
  FcConfigSetCurrent(config);
  FcConfigDestroy(config);
}

}  // namespace

bool IsPlainText(std::string_view text) {
  for (size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const bool control = byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
    if (byte >= 0x7F || control || byte == '\\' || (byte == '&' && !StartsPlainReference(text.substr(at)))) {
      return false;
    }
  }
  return true;
}

void FontChoice::StartWithFoldersAlone() {
  FcConfig* config = FcConfigCreate();
  if (config == nullptr) {
    return;
  }
  if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kFoldersAlone), FcFalse) &&
      FcConfigBuildFonts(config) && HoldsFonts(config)) {
    MakeCurrent(config);
    foldersAlone_ = true;
  } else {
    FcConfigDestroy(config);
  }
}

void FontChoice::Read(std::string_view text) {
  if (!foldersAlone_ || IsPlainText(text)) {
    return;
  }
  if (FcConfig* system = FcInitLoadConfigAndFonts()) {
    MakeCurrent(system);
  }
  foldersAlone_ = false;
}

}  // namespace renderpage
