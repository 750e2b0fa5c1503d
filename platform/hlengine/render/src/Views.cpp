/*
 * Keeps one view for each document a thread shows, made on first request by the set factory or
 * else as a LitehtmlView. Every lookup first drops the entries whose watch reports its document
 * gone, so a new document at a reused address doesn't inherit the old one's view. The map is per
 * thread, while the factory is shared by all threads.
 */
#include "hlrender/Views.h"

#include <map>

#include "LitehtmlView.h"
#include "hlengine/Document.h"
#include "hlengine/LoadedResources.h"
#include "win32/Window.h"

namespace hlrender {
namespace {

struct Entry {
  std::unique_ptr<DocumentWatch> watch;
  std::unique_ptr<PageView> view;  // after the watch, so it goes first
};

ViewFactory& Factory() {
  static ViewFactory factory;
  return factory;
}

std::map<const hlengine::Document*, Entry>& Entries() {
  thread_local std::map<const hlengine::Document*, Entry> entries;
  return entries;
}

std::unique_ptr<PageView> MakeView(const DocumentWatch& watch) {
  if (Factory()) {
    return Factory()(watch);
  }
  return std::make_unique<LitehtmlView>(watch);
}

void DropDeadViews() {
  std::erase_if(Entries(), [](const auto& entry) { return !entry.second.watch->Alive(); });
}

}  // namespace

// Views already made stay as they are; only later ones come from the new factory.
void SetViewFactory(ViewFactory factory) { Factory() = std::move(factory); }

PageView& ViewOf(hlengine::Document& document) {
  DropDeadViews();
  Entry& entry = Entries()[&document];
  if (!entry.view) {
    entry.watch = std::make_unique<DocumentWatch>(document);
    entry.view = MakeView(*entry.watch);
    entry.view->SetResourceLoader(hlengine::ArrivedImagesOf(document));
  }
  return *entry.view;
}

PageView& WindowViewOf(hlengine::Document& document) {
  PageView& view = ViewOf(document);
  RECT client;
  // An empty client area, as a minimized window has, leaves the view's viewport as it was.
  if (document.Window() && GetClientRect(document.Window(), &client) && client.right > 0 && client.bottom > 0) {
    view.SetViewport(SIZE{client.right, client.bottom});
  }
  return view;
}

void ForgetView(hlengine::Document& document) { Entries().erase(&document); }

}  // namespace hlrender
