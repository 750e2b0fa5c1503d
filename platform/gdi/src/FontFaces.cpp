/*
 * Maps Windows face names to families pango can draw, keeps the list of faces reported as
 * installed, and gives each thread its own pango context. g_facesLock guards the installed list
 * and the privately added faces. AddFontResourceExW registers a font file with fontconfig, records
 * its families under that lock and then raises g_fontGeneration. ThreadPangoContext compares that
 * number with the one its context was built at, and rebuilds when they differ. Drawing does not
 * consult the installed list, so a face can be drawable without being reported as installed.
 */
#include "FontFaces.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include <fontconfig/fontconfig.h>

#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/Utf.h"
#include "gdi/FontConfiguration.h"
#include "gdi/FontFaces.h"
#include "gdi/Text.h"
#include "machine/WindowsPath.h"

namespace gdi {
namespace {

struct FaceMapping {
  std::u16string_view face;
  const char* family;
  // When false, the face still maps to its family but is missing from the default installed list.
  bool installedByDefault;
};

constexpr char kSans[] = "DejaVu Sans";
constexpr char kSerif[] = "DejaVu Serif";
constexpr char kMono[] = "DejaVu Sans Mono";

constexpr std::array<FaceMapping, 20> kFaceTable{{
    {u"DejaVu Sans", kSans, true},      {u"DejaVu Serif", kSerif, true},
    {u"DejaVu Sans Mono", kMono, true}, {u"Segoe UI", kSans, true},
    {u"Calibri", kSans, true},          {u"Arial", kSans, true},
    {u"Tahoma", kSans, true},           {u"Verdana", kSans, true},
    {u"MS Sans Serif", kSans, true},    {u"Microsoft Sans Serif", kSans, true},
    {u"MS Shell Dlg", kSans, true},     {u"MS Shell Dlg 2", kSans, true},
    {u"System", kSans, true},           {u"Open Sans", kSans, false},
    {u"Times New Roman", kSerif, true}, {u"Georgia", kSerif, true},
    {u"Courier New", kMono, true},      {u"Consolas", kMono, true},
    {u"Lucida Console", kMono, true},   {u"Zm Test Fixed", kSans, false},
}};

struct PrivateFace {
  // The UTF-16 name is compared with what programs ask for; the UTF-8 family is what pango is
  // given.
  std::u16string face;
  std::string family;
};

std::mutex g_facesLock;
std::vector<std::u16string> g_installed;
// Kept apart from the list itself, because a list set to empty is a valid choice and must not
// bring the defaults back.
bool g_installedSet = false;
std::vector<PrivateFace> g_private;
// Atomic, so that ThreadPangoContext can check it on every call without taking g_facesLock.
std::atomic<unsigned> g_fontGeneration{0};

std::vector<std::u16string> DefaultFaces() {
  std::vector<std::u16string> faces;
  for (const FaceMapping& mapping : kFaceTable) {
    if (mapping.installedByDefault) {
      faces.emplace_back(mapping.face);
    }
  }
  return faces;
}

// The caller must hold g_facesLock, both for the call and for as long as it uses the returned
// reference.
std::vector<std::u16string>& InstalledLocked() {
  if (!g_installedSet) {
    g_installed = DefaultFaces();
    g_installedSet = true;
  }
  return g_installed;
}

template <class T>
struct GObjectUnref {
  void operator()(T* object) const { g_object_unref(object); }
};

struct ThreadContext {
  // Declared before the context, so that it is released after it.
  std::unique_ptr<PangoFontMap, GObjectUnref<PangoFontMap>> map;
  std::unique_ptr<PangoContext, GObjectUnref<PangoContext>> context;
  unsigned generation = 0;
};

// The family names of a font file, through fontconfig; empty when it holds no font.
std::vector<std::string> FamiliesInFile(const std::string& file) {
  std::vector<std::string> families;
  // The count starts at 1 so that the first query runs; the query then stores the real number of
  // faces. A collection of three is read at indexes 0, 1 and 2.
  for (int index = 0, count = 1; index < count; ++index) {
    FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), index, nullptr, &count);
    if (pattern == nullptr) {
      break;
    }
    FcChar8* family = nullptr;
    // The string belongs to the pattern, so it is copied before the pattern is destroyed. Only the
    // first family name of each face is taken.
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) == FcResultMatch) {
      families.emplace_back(reinterpret_cast<const char*>(family));
    }
    FcPatternDestroy(pattern);
  }
  return families;
}

}  // namespace

std::vector<std::u16string> InstalledFaces() {
  std::lock_guard guard(g_facesLock);
  return InstalledLocked();
}

void SetInstalledFaces(std::vector<std::u16string> faces) {
  std::lock_guard guard(g_facesLock);
  g_installed = std::move(faces);
  g_installedSet = true;
}

void ResetInstalledFaces() {
  std::lock_guard guard(g_facesLock);
  // The defaults are not rebuilt here but by the next InstalledLocked call.
  g_installedSet = false;
  g_private.clear();
}

bool IsFaceInstalled(std::u16string_view face) {
  std::lock_guard guard(g_facesLock);
  const auto& installed = InstalledLocked();
  return std::any_of(installed.begin(), installed.end(),
                     [face](const std::u16string& known) { return crt::EqualsIgnoreAsciiCase(known, face); });
}

std::string DrawingFamily(std::u16string_view face) {
  // The table comes first, so a private face that shares a name with an entry is drawn with the
  // entry's family. The table is constant and needs no lock.
  for (const FaceMapping& mapping : kFaceTable) {
    if (crt::EqualsIgnoreAsciiCase(mapping.face, face)) {
      return mapping.family;
    }
  }
  std::lock_guard guard(g_facesLock);
  for (const PrivateFace& added : g_private) {
    if (crt::EqualsIgnoreAsciiCase(added.face, face)) {
      return added.family;
    }
  }
  return kSans;
}

PangoContext* ThreadPangoContext() {
  thread_local ThreadContext current;
  // Read before the context is built. If a font is added meanwhile, the older number is stored and
  // the next call builds again.
  const unsigned generation = g_fontGeneration.load();
  if (!current.context || current.generation != generation) {
    // The font map uses fontconfig, so a configuration read still running in the background has to
    // end first.
    AwaitFontConfiguration();
    current.map.reset(pango_cairo_font_map_new());
    current.context.reset(pango_font_map_create_context(current.map.get()));
    pango_cairo_context_set_resolution(current.context.get(), 96.0);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(current.context.get(), options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(current.context.get(), FALSE);
    current.generation = generation;
  }
  // The thread keeps ownership. The pointer holds until a later call on this thread rebuilds the
  // context or the thread ends, so callers must not unref it.
  return current.context.get();
}

}  // namespace gdi

int AddFontResourceExW(LPCWSTR fileName, DWORD flags, PVOID) {
  std::filesystem::path host;
  if (fileName == nullptr || (flags & FR_PRIVATE) == 0 ||
      machine::MapWindowsPath(std::u16string_view(fileName, crt::WideLength(fileName)), host) != ERROR_SUCCESS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  gdi::AwaitFontConfiguration();
  // The file is queried before it is registered, so one without a usable family never reaches
  // fontconfig's application fonts.
  const std::vector<std::string> families = gdi::FamiliesInFile(host.string());
  if (families.empty() || !FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(host.string().c_str()))) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  {
    std::lock_guard guard(gdi::g_facesLock);
    auto& installed = gdi::InstalledLocked();
    for (const std::string& family : families) {
      std::u16string face = crt::Utf8ToUtf16(family);
      // A collection may repeat a family, and the face may be listed already; either way it is
      // listed once, ignoring ASCII case. The returned count still includes repeats.
      if (std::none_of(installed.begin(), installed.end(),
                       [&face](const std::u16string& known) { return crt::EqualsIgnoreAsciiCase(known, face); })) {
        installed.push_back(face);
      }
      gdi::g_private.push_back({face, family});
    }
  }
  // Raised only after fontconfig has the file, so a thread that sees the new number builds a font
  // map that can find the font.
  ++gdi::g_fontGeneration;
  return static_cast<int>(families.size());
}
