/*
 * Takes page roots out of their frames and, on destruction, puts each back at its recorded child
 * index.
 */
#include "FrameCuts.h"

namespace hlrender {

void FrameCuts::Cut(litehtml::element& pageRoot) {
  litehtml::element::ptr frame = pageRoot.parent();
  if (!frame) {
    return;
  }
  // This reference keeps the page alive once its frame lets go of it.
  const litehtml::element::ptr root = pageRoot.shared_from_this();
  size_t index = 0;
  // The root must be among its parent's children: nothing else ends this search.
  while (frame->get_child(static_cast<int>(index)) != root) {
    ++index;
  }
  frame->removeChild(root);
  cuts_.push_back({std::move(frame), root, index});
}

// litehtml appends children only: those after the page's place go out and come back behind it.
FrameCuts::~FrameCuts() {
  for (auto cut = cuts_.rbegin(); cut != cuts_.rend(); ++cut) {
    std::vector<litehtml::element::ptr> after;
    while (cut->frame->get_children_count() > cut->index) {
      after.push_back(cut->frame->get_child(static_cast<int>(cut->index)));
      cut->frame->removeChild(after.back());
    }
    cut->frame->appendChild(cut->pageRoot);
    for (const litehtml::element::ptr& child : after) {
      cut->frame->appendChild(child);
    }
  }
}

}  // namespace hlrender
