// render-page: draws HTML pages as the engine lays them out, for page authors.
//   render-page [--width N] [--height N] page.html out.png
//   render-page [--width N] [--height N] --out-dir DIR page.html...   (DIR/<page name>.png each)
// A height of 0 (the default) takes the height the page needs at that width.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "FileLoader.h"
#include "LargePageHeap.h"
#include "PageIncludes.h"
#include "crt/Utf.h"
#include "hlengine/Document.h"
#include "hlengine/Element.h"
#include "hlengine/ElementState.h"
#include "hlengine/Query.h"
#include "hlengine/Selector.h"
#include "hlrender/FontLoading.h"
#include "hlrender/Snapshot.h"
#include "hlrender/Views.h"

namespace {

struct Options {
  int width = 640;
  int height = 0;
  std::string outDir;
  std::vector<std::string> files;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (argument == "--width" && hasValue) {
      options.width = std::atoi(argv[++i]);
    } else if (argument == "--height" && hasValue) {
      options.height = std::atoi(argv[++i]);
    } else if (argument == "--out-dir" && hasValue) {
      options.outDir = argv[++i];
    } else if (argument.rfind("--", 0) == 0) {
      return false;
    } else {
      options.files.push_back(argument);
    }
  }
  if (options.width <= 0 || options.height < 0) {
    return false;
  }
  return options.outDir.empty() ? options.files.size() == 2 : !options.files.empty();
}

// What the engine's controls make of these attributes when they attach; the pages are drawn without them.
void SetInitialStates(hlengine::Document& document) {
  const std::pair<const char16_t*, uint32_t> initial[] = {{u"[checked]", hlengine::kStateChecked},
                                                          {u"[disabled]", hlengine::kStateDisabled}};
  for (const auto& [selector, bits] : initial) {
    const uint32_t state = bits;
    hlengine::ForEachMatch(*document.Root(), *hlengine::SelectorList::Compile(selector),
                           [state](hlengine::Element& element) {
                             element.ChangeState(state, 0, false);
                             return false;
                           });
  }
}

// The page as the resource packer packs it: with the fragments it includes.
std::optional<std::string> ReadPage(const std::string& page) {
  try {
    return rcpack::ExpandIncludes(page,
                                  [](const std::filesystem::path& file) { return renderpage::ReadFile(file.string()); })
        .text;
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "render-page: %s\n", error.what());
    return std::nullopt;
  }
}

// A page drawn into a PNG, its document and what it loaded kept while the object lives.
class DrawnPage {
 public:
  DrawnPage() { document_.SetLoader(&loader_); }
  ~DrawnPage() { hlrender::ForgetView(document_); }
  DrawnPage(const DrawnPage&) = delete;
  DrawnPage& operator=(const DrawnPage&) = delete;

  bool Draw(const std::string& page, const std::string& png, const Options& options) {
    const auto markup = ReadPage(page);
    if (!markup) {
      return false;
    }
    document_.LoadHtml(*markup, crt::Utf8ToUtf16(std::filesystem::absolute(page).string()));
    SetInitialStates(document_);
    hlrender::ViewOf(document_).SetResourceLoader(&loader_);
    const hlrender::Surface surface = hlrender::RenderDocument(document_, options.width, options.height);
    if (!hlrender::WritePng(surface.get(), png)) {
      std::fprintf(stderr, "render-page: cannot write %s\n", png.c_str());
      return false;
    }
    std::printf("%s -> %s (%dx%d)\n", page.c_str(), png.c_str(), cairo_image_surface_get_width(surface.get()),
                cairo_image_surface_get_height(surface.get()));
    return true;
  }

 private:
  renderpage::FileLoader loader_;
  hlengine::Document document_;
};

}  // namespace

int main(int argc, char** argv) {
  renderpage::UseLargePagesForTheHeap();
  hlrender::StartFontLoading();
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: render-page [--width N] [--height N] page.html out.png\n"
                 "       render-page [--width N] [--height N] --out-dir DIR page.html...\n");
    return 2;
  }
  if (options.outDir.empty()) {
    // The process ends with the page's picture written and the page still held: the system takes its memory
    // back at once, where taking a long table's elements apart one by one costs about a twentieth of drawing it.
    const auto page = std::make_unique<DrawnPage>();
    const bool drawn = page->Draw(options.files[0], options.files[1], options);
    std::fflush(stdout);
    std::_Exit(drawn ? 0 : 1);
  }
  std::error_code error;
  std::filesystem::create_directories(options.outDir, error);
  bool ok = true;
  for (const std::string& page : options.files) {
    const std::string png =
        (std::filesystem::path(options.outDir) / std::filesystem::path(page).stem()).string() + ".png";
    ok = DrawnPage().Draw(page, png, options) && ok;
  }
  return ok ? 0 : 1;
}
