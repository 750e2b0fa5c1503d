#include "htmlui/elements/BoundValues.h"

#include "hlengine/EngineTypes.h"
#include "settings/interfaces/Zm5_ConfigFactory.h"

namespace htmlui {
namespace {

void CollectDepthFirst(const htmlayout::dom::element& element, const std::u16string& selector,
                       std::vector<htmlayout::dom::element>& found) {
  if (element.test(selector.c_str())) {
    found.push_back(element);
  }
  for (UINT index = 0, count = element.children_count(); index < count; ++index) {
    CollectDepthFirst(element.child(index), selector, found);
  }
}

}  // namespace

std::u16string BindingContext(const htmlayout::dom::element& element, const std::u16string& windowContext) {
  const char16_t* context = element.get_attribute("rw_context");
  return context != nullptr ? std::u16string(context) : windowContext;
}

std::unique_ptr<ZmCfg_Item> MakeBoundValueAdapter(Zm5_ConfigFactory& factory, const htmlayout::dom::element& element,
                                                  const std::u16string& windowContext) {
  return factory.Create(element, 0, BindingContext(element, windowContext).c_str(), nullptr);
}

std::vector<htmlayout::dom::element> SelectInSubtree(HELEMENT scope, int flag, const char16_t* selector) {
  const htmlayout::dom::element root(scope);
  if (!root.is_valid()) {
    return {};
  }
  if (flag == 0) {
    return root.find_all(selector);
  }
  std::vector<htmlayout::dom::element> found;
  CollectDepthFirst(root, selector, found);
  return found;
}

DWORD LoadBoundValue(Zm5_ConfigFactory* factory, HELEMENT element, const std::u16string& windowContext) {
  const htmlayout::dom::element bound(element);
  if (factory == nullptr || !bound.is_valid() || bound.get_attribute("RW") == nullptr) {
    return 0;
  }
  const std::unique_ptr<ZmCfg_Item> adapter = MakeBoundValueAdapter(*factory, bound, windowContext);
  if (!adapter) {
    return 0;
  }
  if (const DWORD loaded = adapter->Load()) {
    return loaded;
  }
  return adapter->WriteWidget(element);
}

// The adapter's own failures are answered: a page that confirms its values must learn that one was lost.
DWORD SaveBoundValue(Zm5_ConfigFactory* factory, HELEMENT element, const std::u16string& windowContext) {
  if (factory == nullptr) {
    return kNoValueAdapterFactory;
  }
  const std::unique_ptr<ZmCfg_Item> adapter =
      MakeBoundValueAdapter(*factory, htmlayout::dom::element(element), windowContext);
  if (!adapter) {
    return kNoValueAdapter;
  }
  if (const DWORD read = adapter->ReadWidget(element)) {
    return read;
  }
  return adapter->Save();
}

bool IsBoundValueSaved(const htmlayout::dom::element& element) {
  if (element.get_attribute("read_only") != nullptr) {
    return false;
  }
  return !element.get_state(STATE_DISABLED) || element.get_attribute("save_when_disabled") != nullptr;
}

}  // namespace htmlui
