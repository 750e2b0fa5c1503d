#pragma once

#include "hlengine/DomObserver.h"
#include "hlengine/ElementRef.h"

namespace hlengine {
class Document;
}  // namespace hlengine

namespace hlrender {

// Notices when a document is gone: it holds a handle on the root, whose owner link the document clears
// when it is destroyed (it gets no word of that otherwise). A loaded page brings a new root to hold.
class DocumentWatch final : public hlengine::DomObserver {
 public:
  explicit DocumentWatch(hlengine::Document& document);
  ~DocumentWatch() override;
  DocumentWatch(const DocumentWatch&) = delete;
  DocumentWatch& operator=(const DocumentWatch&) = delete;

  bool Alive() const;
  hlengine::Document& Document() const { return document_; }

  void OnDocumentLoaded(hlengine::Element& root) override;

 private:
  hlengine::Document& document_;
  hlengine::ElementRef root_;
};

}  // namespace hlrender
