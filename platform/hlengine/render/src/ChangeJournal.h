#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "hlengine/DomObserver.h"
#include "hlengine/Name.h"

namespace hlrender {

class DocumentWatch;

// One change of a document, as the mirror takes it up. The element is known by its UID, so that the journal
// neither keeps it alive nor reaches it once it is gone.
struct DomChange {
  enum class Kind { kAttribute, kState, kChildren, kUpdate };
  Kind kind;
  uint32_t element;
  hlengine::Name attribute;    // kAttribute
  uint32_t changedStates = 0;  // kState: the bits that differ
  bool remeasure = false;      // kUpdate
};

// The changes of a watched document since the mirror last took them; a loaded page or more changes than
// an update in place is worth ask for the mirror to be built anew. Elements leaving the tree are told at
// once, while they are still alive: whoever links them must forget them before their addresses are reused.
class ChangeJournal final : public hlengine::DomObserver {
 public:
  using LeavingHandler = std::function<void(hlengine::Element&)>;

  ChangeJournal(const DocumentWatch& watch, LeavingHandler onLeaving);
  ~ChangeJournal() override;
  ChangeJournal(const ChangeJournal&) = delete;
  ChangeJournal& operator=(const ChangeJournal&) = delete;

  bool NeedsRebuild() const { return rebuild_; }
  // Hands over the changes and starts a new journal.
  std::vector<DomChange> Take();

  void OnAttributeChanged(hlengine::Element& element, hlengine::Name name) override;
  void OnStateChanged(hlengine::Element& element, uint32_t oldState, bool update) override;
  void OnChildrenChanged(hlengine::Element& parent) override;
  void OnSubtreeLeaving(hlengine::Element& top) override;
  void OnUpdateRequested(hlengine::Element& element, bool remeasure) override;
  void OnDocumentLoaded(hlengine::Element& root) override;

 private:
  void Record(DomChange change);

  const DocumentWatch& watch_;
  LeavingHandler onLeaving_;
  std::vector<DomChange> changes_;
  bool rebuild_ = true;
};

}  // namespace hlrender
