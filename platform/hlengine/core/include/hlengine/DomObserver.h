#pragma once

#include <cstdint>

#include "hlengine/Name.h"

namespace hlengine {

class Document;
class Element;

// Told of every change of a document's tree; the event layer and the renderer hang off it.
class DomObserver {
 public:
  virtual ~DomObserver() = default;
  virtual void OnAttributeChanged(Element& /*element*/, Name /*name*/) {}
  virtual void OnStateChanged(Element& /*element*/, uint32_t /*oldState*/, bool /*update*/) {}
  virtual void OnChildrenChanged(Element& /*parent*/) {}
  // Said while top is still in the document, so whatever hangs off it can still find its window.
  virtual void OnSubtreeLeaving(Element& /*top*/) {}
  virtual void OnUpdateRequested(Element& /*element*/, bool /*remeasure*/) {}
  virtual void OnDocumentLoaded(Element& /*root*/) {}
  // The last word: the document is going away and forgets its observers.
  virtual void OnDocumentDestroyed(Document& /*document*/) {}
};

}  // namespace hlengine
