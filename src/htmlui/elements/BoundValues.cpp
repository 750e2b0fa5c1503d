/*
 * Carries values between page elements and their stored settings through an adapter made afresh
 * for each call. Loading runs from the setting to the adapter to the element, saving runs the
 * other way, and either stops at the first non-zero code. The two meet only in an attribute on the
 * element: a failed load leaves a mark there, which IsBoundValueSaved reads. SaveBoundValue does
 * not ask that question itself, so its caller has to ask first.
 */
#include "htmlui/elements/BoundValues.h"

#include "crt/ErrorCodes.h"
#include "hlengine/EngineTypes.h"
#include "settings/interfaces/ZmConfigFactory.h"

namespace htmlui {
namespace {

// The program's own attribute on an element whose setting could not be read.
constexpr const char* kLoadFailedMark = "zm_load_failed";

// Testing the element before its children is what gives document order.
void CollectDepthFirst(const htmlayout::dom::element& element, const std::u16string& selector,
                       std::vector<htmlayout::dom::element>& found) {
  if (element.test(selector.c_str())) {
    found.push_back(element);
  }
  for (UINT index = 0, count = element.children_count(); index < count; ++index) {
    CollectDepthFirst(element.child(index), selector, found);
  }
}

// A document shown in a frame below the scope announces its own load, which selects its elements.
bool LiesInAFrameBelow(const htmlayout::dom::element& element, const htmlayout::dom::element& scope) {
  // The climb ends at the scope without testing it, so when the scope is itself a frame, the
  // elements of its document are kept.
  for (htmlayout::dom::element above = element.parent(); above.is_valid() && above != scope; above = above.parent()) {
    if (above.test(u"frame")) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::u16string BindingContext(const htmlayout::dom::element& element, const std::u16string& windowContext) {
  // Only a missing attribute falls back to the window's context; an empty "rw_context" counts as a
  // context of its own.
  const char16_t* context = element.get_attribute("rw_context");
  return context != nullptr ? std::u16string(context) : windowContext;
}

std::unique_ptr<ZmCfg_Item> MakeBoundValueAdapter(ZmConfigFactory& factory, const htmlayout::dom::element& element,
                                                  const std::u16string& windowContext) {
  return factory.Create(element, nullptr, BindingContext(element, windowContext).c_str(), nullptr);
}

std::vector<htmlayout::dom::element> SelectInSubtree(HELEMENT scope, int flag, const char16_t* selector) {
  const htmlayout::dom::element root(scope);
  if (!root.is_valid()) {
    return {};
  }
  if (flag == 0) {
    std::vector<htmlayout::dom::element> found = root.find_all(selector);
    std::erase_if(found, [&](const htmlayout::dom::element& element) { return LiesInAFrameBelow(element, root); });
    return found;
  }
  std::vector<htmlayout::dom::element> found;
  CollectDepthFirst(root, selector, found);
  return found;
}

DWORD LoadBoundValue(ZmConfigFactory* factory, HELEMENT element, const std::u16string& windowContext) {
  htmlayout::dom::element bound(element);
  // An element without a binding answers 0, the same as a successful load.
  if (factory == nullptr || !bound.is_valid() || bound.get_attribute("RW") == nullptr) {
    return 0;
  }
  const std::unique_ptr<ZmCfg_Item> adapter = MakeBoundValueAdapter(*factory, bound, windowContext);
  if (!adapter) {
    return 0;
  }
  const DWORD loaded = adapter->Load();
  // Marking comes before the early return, so a failure is recorded and a later good load clears
  // it. A setting never stored also returns here, unmarked, and the widget keeps what it showed.
  MarkLoadResult(bound, loaded);
  if (loaded != 0) {
    return loaded;
  }
  return adapter->WriteWidget(element);
}

// The adapter's own failures are answered: a page that confirms its values must learn that one was lost.
DWORD SaveBoundValue(ZmConfigFactory* factory, HELEMENT element, const std::u16string& windowContext) {
  if (factory == nullptr) {
    return kNoValueAdapterFactory;
  }
  const std::unique_ptr<ZmCfg_Item> adapter =
      MakeBoundValueAdapter(*factory, htmlayout::dom::element(element), windowContext);
  if (!adapter) {
    return kNoValueAdapter;
  }
  // When the widget cannot be read, Save is not reached and the stored value stays.
  if (const DWORD read = adapter->ReadWidget(element)) {
    return read;
  }
  return adapter->Save();
}

bool IsBoundValueSaved(const htmlayout::dom::element& element) {
  // These two exclusions come first, so "save_when_disabled" lifts only the disabled state.
  if (element.get_attribute("read_only") != nullptr || element.get_attribute(kLoadFailedMark) != nullptr) {
    return false;
  }
  return !element.get_state(STATE_DISABLED) || element.get_attribute("save_when_disabled") != nullptr;
}

// A setting never stored (ERROR_FILE_NOT_FOUND) has no value a save could overwrite, so only other failures mark.
void MarkLoadResult(htmlayout::dom::element& element, DWORD status) {
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
    element.set_attribute(kLoadFailedMark, u"");
  } else if (element.get_attribute(kLoadFailedMark) != nullptr) {
    element.remove_attribute(kLoadFailedMark);
  }
}

}  // namespace htmlui
