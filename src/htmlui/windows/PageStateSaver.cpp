/*
 * Stores four state bits of a marked element as one DWORD under a key built from the page name and
 * the mark, and puts them back later. A restore of a whole page also opens the boxes of checked
 * captions and updates the body once at the end.
 */
#include "htmlui/windows/PageStateSaver.h"

#include "crt/Format.h"
#include "crt/Utf.h"
#include "hlengine/IntrinsicWidthsApi.h"
#include "htmlui/ZmApp.h"
#include "htmlui/elements/BoundValues.h"
#include "htmlui/elements/FindFirstMatchingDeep.h"

namespace {

using htmlayout::dom::element;

// The states an element keeps per page: current, checked, expanded, collapsed.
constexpr UINT kRememberedStates = STATE_CURRENT | STATE_CHECKED | STATE_EXPANDED | STATE_COLLAPSED;

// The box below a checked caption was open when the page was left; it opens at once, without the sliding
// box's animation, to the height its content takes.
void OpenBoxOf(const element& caption) {
  element box = caption.next_sibling();
  if (!box.is_valid()) {
    return;
  }
  INT minWidth = 0;
  INT maxWidth = 0;
  INT height = 0;
  // The height depends on the width, so the widths are asked for first. If either call fails, the
  // box is still marked expanded but gets no fixed height.
  if (HTMLayoutGetElementIntrinsicWidths(box, &minWidth, &maxWidth) == HLDOM_OK &&
      HTMLayoutGetElementIntrinsicHeight(box, maxWidth, &height) == HLDOM_OK) {
    box.set_style_attribute("height", crt::Utf8ToUtf16(std::to_string(height)).c_str());
  }
  box.set_state(STATE_EXPANDED);
}

}  // namespace

std::u16string PageStateSaver::KeyOf(const element& element) const {
  const char16_t* name = element.get_attribute("REG");
  if (name == nullptr || *name == u'\0') {
    return {};
  }
  // Page "main" and mark "list" give the key "main:list", so two elements with the same mark on
  // one page share one stored value.
  return crt::FormatW(u"%s:%s", pageName_.c_str(), name);
}

void PageStateSaver::SaveElement(const element& element) const {
  ZmApp* app = GetZmApp();
  const std::u16string key = KeyOf(element);
  if (app != nullptr && !key.empty()) {
    const DWORD states = element.get_state() & kRememberedStates;
    app->SaveUiValue(key.c_str(), &states, sizeof(states));
  }
}

bool PageStateSaver::RestoreElement(element& element) const {
  ZmApp* app = GetZmApp();
  const std::u16string key = KeyOf(element);
  DWORD states = 0;
  if (app == nullptr || key.empty() || app->LoadUiValue(key.c_str(), &states, sizeof(states)) != 0) {
    return false;
  }
  // All four states are cleared first; otherwise one that the page sets by itself, but that was
  // off when saved, would stay on.
  element.set_state(0, kRememberedStates, true);
  element.set_state(states & kRememberedStates, 0, true);
  return true;
}

void PageStateSaver::Save(HELEMENT root) const {
  for (const element& marked : htmlui::SelectInSubtree(root, 1, u"[REG]")) {
    SaveElement(marked);
  }
}

void PageStateSaver::Restore(HELEMENT root) const {
  for (element& marked : htmlui::SelectInSubtree(root, 1, u"[REG]")) {
    if (KeyOf(marked).empty()) {
      continue;
    }
    RestoreElement(marked);
    // Looks at the checked state after the restore, so a caption checked by the page itself opens
    // its box too.
    if (marked.test(u"caption.sbox") && marked.get_state(STATE_CHECKED)) {
      OpenBoxOf(marked);
    }
  }
  element body = FindFirstMatchingDeep(root, u"body");
  if (body.is_valid()) {
    body.update(false);
  }
}
