/*
 * Switches a header between two views and stores the choice as one byte. The view_mode attribute
 * itself is the current state, with no member beside it: attach sets it from the stored byte, and
 * both commands change it through SetViewMode, which then stores the new choice.
 */
#include "pages/home/ZmBehav_PageHeader.h"

#include "engine/interfaces/IZemroCore.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"

namespace {

constexpr char16_t kExpandedValue[] = u"header_expanded";

bool StoredExpanded() {
  BYTE expanded = 0;
  ZmAppServices* application = GetZmAppServices();
  if (application == nullptr || application->LoadUiValue(kExpandedValue, &expanded, sizeof(expanded)) != 0) {
    return false;
  }
  // Only the value 1 means expanded; other values give the simple view, as a failed load does.
  return expanded == 1;
}

void StoreExpanded(IZemroCore* core, bool detailed) {
  // Without a core the view still switches, but the choice is not stored.
  if (core == nullptr) {
    return;
  }
  const BYTE expanded = detailed ? 1 : 0;
  core->SetUIValue(kExpandedValue, &expanded, sizeof(expanded));
}

}  // namespace

ZmBehav_PageHeader::ZmBehav_PageHeader(ZmAppContext& context)
    : ZmBehav("ZmBehav_PageHeader", HANDLE_BEHAVIOR_EVENT), context_(context) {}

void ZmBehav_PageHeader::attached(HELEMENT element) {
  htmlayout::dom::element(element).set_attribute("view_mode", StoredExpanded() ? u"detailed" : u"simple");
}

bool ZmBehav_PageHeader::OnCommand(std::u16string_view name, HELEMENT element, HELEMENT) {
  // This command toggles, so it also collapses a detailed header, while hide_desc sets the simple
  // view whatever came before.
  if (name == u"show_desc") {
    ToggleHeaderViewMode(element);
    return true;
  }
  if (name == u"hide_desc") {
    SetViewMode(element, false);
    return true;
  }
  return false;
}

void ZmBehav_PageHeader::ToggleHeaderViewMode(HELEMENT element) {
  const char16_t* mode = htmlayout::dom::element(element).get_attribute("view_mode");
  SetViewMode(element, mode == nullptr || std::u16string_view(mode) != u"detailed");
}

void ZmBehav_PageHeader::SetViewMode(HELEMENT element, bool detailed) {
  htmlayout::dom::element(element).set_attribute("view_mode", detailed ? u"detailed" : u"simple");
  StoreExpanded(context_.Core(), detailed);
}
