/*
 * Tells whether a document is still there by asking its root element for its owner and comparing
 * addresses, without touching the document; a load replaces the root.
 */
#include "hlrender/DocumentWatch.h"

#include "hlengine/Document.h"
#include "hlengine/Element.h"

namespace hlrender {

DocumentWatch::DocumentWatch(hlengine::Document& document) : document_(document), root_(document.Root()) {
  document.AddObserver(this);
}

DocumentWatch::~DocumentWatch() {
  if (Alive()) {
    document_.RemoveObserver(this);
  }
}

bool DocumentWatch::Alive() const { return root_ && root_->OwnerDocument() == &document_; }

void DocumentWatch::OnDocumentLoaded(hlengine::Element& root) { root_.Reset(&root); }

}  // namespace hlrender
