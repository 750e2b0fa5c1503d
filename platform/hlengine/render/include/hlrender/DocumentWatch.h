#pragma once

#include <cstdint>

#include "hlengine/DomObserver.h"
#include "hlengine/ElementRef.h"

namespace hlengine {
class Document;
}  // namespace hlengine

namespace hlrender {

// Counts the changes of one document and notices when the document is gone: it holds a handle on the
// root, whose owner link the document clears when it is destroyed (it gets no word of that otherwise).
class DocumentWatch final : public hlengine::DomObserver {
 public:
  explicit DocumentWatch(hlengine::Document& document);
  ~DocumentWatch() override;
  DocumentWatch(const DocumentWatch&) = delete;
  DocumentWatch& operator=(const DocumentWatch&) = delete;

  bool Alive() const;
  hlengine::Document& Document() const { return document_; }
  // Grows with every change of the tree, its attributes and states, and every update request.
  uint64_t Changes() const { return changes_; }

  void OnAttributeChanged(hlengine::Element& element, hlengine::Name name) override;
  void OnStateChanged(hlengine::Element& element, uint32_t oldState, bool update) override;
  void OnChildrenChanged(hlengine::Element& parent) override;
  void OnUpdateRequested(hlengine::Element& element, bool remeasure) override;
  void OnDocumentLoaded(hlengine::Element& root) override;

 private:
  hlengine::Document& document_;
  hlengine::ElementRef root_;
  uint64_t changes_ = 1;
};

}  // namespace hlrender
