/*
 * Keeps a page of HTML templates in a windowless HTMLite instance and hands out the markup of
 * single elements by id. LoadPool parses the page from the common module and localizes it;
 * afterwards GetTemplate and GetTemplateUtf8 both go through FindTemplateHtml. Access to the
 * document takes lock_. Engine notifications arrive in HTMLiteFileCallback, which finds the object
 * through the instance's tag.
 */
#include "htmlui/resources/ZmHtm_File.h"

#include <optional>
#include <utility>

#include "crt/Utf.h"
#include "hlengine/DomElement.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/resources/LocalizeElements.h"
#include "htmlui/resources/ModuleResourceBytes.h"
#include "htmlui/resources/UiResourceModules.h"
#include "modules/Modules.h"

namespace {

constexpr char16_t kPoolPage[] = u"IDR_HTM_POOL";

}  // namespace

ZmHtm_File::ZmHtm_File() {
  // The callback casts the tag back to HTMLite*, so exactly that pointer type must be stored; a
  // ZmHtm_File* could have another address. The tag is set before the callback so that the first
  // notification already finds its object.
  HTMLiteSetTag(hLite, static_cast<HTMLite*>(this));
  HTMLiteSetMediaType(hLite, u"screen");
  HTMLiteSetCallback(hLite, &HTMLiteFileCallback);
}

bool ZmHtm_File::LoadPool() {
  bool loaded = false;
  {
    crt::MutexLock lock(lock_);
    const std::optional<std::string_view> page =
        htmlui::ModuleResourceBytes(htmlui::ResourceModules().common.Module(), kPoolPage, RT_HTML);
    if (page) {
      HTMLiteLoadHtmlFromMemory(hLite, u"", reinterpret_cast<const BYTE*>(page->data()),
                                static_cast<DWORD>(page->size()));
    }
    // Success is judged by whether the document has a root element, not by the load call's result.
    loaded = Root() != nullptr;
  }
  // Called outside the block above, since LocalizePool takes lock_ itself.
  LocalizePool();
  return loaded;
}

void ZmHtm_File::LocalizePool() {
  crt::MutexLock lock(lock_);
  LocalizeElements(Root());
}

// With `outer` the element's own tag is part of the markup, without it only the content. `result`
// is left untouched when the id is not found.
bool ZmHtm_File::GetTemplateUtf8(std::u16string_view id, std::string& result, bool outer) {
  std::optional<std::string> html = FindTemplateHtml(id, outer);
  if (!html) {
    return false;
  }
  result = std::move(*html);
  return true;
}

bool ZmHtm_File::GetTemplate(std::u16string_view id, std::u16string& result) {
  const std::optional<std::string> html = FindTemplateHtml(id, true);
  if (!html) {
    return false;
  }
  result = crt::Utf8ToUtf16(*html);
  return true;
}

// Images the page refers to are discarded, as only markup is taken from this document.
UINT ZmHtm_File::OnLoadData(NMHL_LOAD_DATA& record) {
  return record.dataType == HLRT_DATA_IMAGE ? LOAD_DISCARD : LOAD_OK;
}

// The markup is copied out while the lock is held, so callers can convert it afterwards without
// locking. `found` is declared after the lock and therefore lets go of its element before the lock
// is released.
std::optional<std::string> ZmHtm_File::FindTemplateHtml(std::u16string_view id, bool outer) {
  crt::MutexLock lock(lock_);
  const htmlayout::dom::element found = FindDescendantById(Root(), id);
  if (!found.is_valid()) {
    return std::nullopt;
  }
  return found.get_html(outer);
}

HELEMENT ZmHtm_File::Root() const {
  HELEMENT root = nullptr;
  HTMLiteGetRootElement(hLite, &root);
  return root;
}

// The notification's code tells which larger record the header begins, and so which cast is valid.
// Handlers without a result of their own answer 0, as do unknown codes and an instance without a
// tag.
UINT HTMLiteFileCallback(HTMLITE instance, LPNMHDR notification) {
  LPVOID tag = nullptr;
  if (HTMLiteGetTag(instance, &tag) != HLT_OK || tag == nullptr || notification == nullptr) {
    return 0;
  }
  HTMLite& lite = *static_cast<HTMLite*>(tag);
  switch (notification->code) {
    case HLN_LOAD_DATA:
      return lite.OnLoadData(*reinterpret_cast<NMHL_LOAD_DATA*>(notification));
    case HLN_DATA_LOADED:
      return lite.OnDataLoaded(*reinterpret_cast<NMHL_DATA_LOADED*>(notification));
    case HLN_UPDATE_UI:
      lite.OnUpdate(*notification);
      return 0;
    case HLN_ATTACH_BEHAVIOR:
      return lite.OnAttachBehavior(*reinterpret_cast<NMHL_ATTACH_BEHAVIOR*>(notification));
    case HLN_REFRESH_AREA:
      lite.OnRefreshArea(*reinterpret_cast<NMHL_REFRESH_AREA*>(notification));
      return 0;
    case HLN_SET_TIMER:
      lite.OnSetTimer(*reinterpret_cast<NMHL_SET_TIMER*>(notification));
      return 0;
    case HLN_SET_CURSOR:
      lite.OnSetCursor(*reinterpret_cast<NMHL_SET_CURSOR*>(notification));
      return 0;
    default:
      return 0;
  }
}
