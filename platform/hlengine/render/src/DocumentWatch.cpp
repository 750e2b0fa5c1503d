#include "hlrender/DocumentWatch.h"

#include "hlengine/Document.h"
#include "hlengine/Element.h"

namespace hlrender {

DocumentWatch::DocumentWatch(hlengine::Document& document) : document_(document) {
  HoldRoot(document.Root());
  document.AddObserver(this);
}

DocumentWatch::~DocumentWatch() {
  if (Alive()) document_.RemoveObserver(this);
  HoldRoot(nullptr);
}

bool DocumentWatch::Alive() const { return root_ && root_->OwnerDocument() == &document_; }

void DocumentWatch::HoldRoot(hlengine::Element* root) {
  if (root) root->Use();
  if (root_) root_->Unuse();
  root_ = root;
}

void DocumentWatch::OnAttributeChanged(hlengine::Element&, hlengine::Name) { ++changes_; }
void DocumentWatch::OnStateChanged(hlengine::Element&, uint32_t, bool) { ++changes_; }
void DocumentWatch::OnChildrenChanged(hlengine::Element&) { ++changes_; }
void DocumentWatch::OnUpdateRequested(hlengine::Element&, bool) { ++changes_; }

void DocumentWatch::OnDocumentLoaded(hlengine::Element& root) {
  HoldRoot(&root);
  ++changes_;
}

}  // namespace hlrender
