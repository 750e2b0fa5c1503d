#pragma once

// Notes the elements placeholder behaviours are attached to, so a test can see that a page reached the
// behaviour it names. Records are kept only while a recorder is installed: the running program attaches
// placeholders for as long as it runs, and a list nobody reads would grow with every page it opens.

#include <string>
#include <vector>

#include "hlengine/EngineTypes.h"

namespace behaviors {

struct PlaceholderAttachment {
  std::string name;
  HELEMENT element;
};

// Installed for its lifetime. A nested recorder takes the records until it goes and then hands back to the one
// it replaced.
class PlaceholderAttachmentRecorder {
 public:
  PlaceholderAttachmentRecorder();
  ~PlaceholderAttachmentRecorder();
  PlaceholderAttachmentRecorder(const PlaceholderAttachmentRecorder&) = delete;
  PlaceholderAttachmentRecorder& operator=(const PlaceholderAttachmentRecorder&) = delete;

  // In the order of attachment.
  std::vector<PlaceholderAttachment> Attachments() const;

 private:
  friend void RecordPlaceholderAttachment(const char* name, HELEMENT element);

  PlaceholderAttachmentRecorder* previous_ = nullptr;
  std::vector<PlaceholderAttachment> attachments_;
};

// Any thread; does nothing while no recorder is installed.
void RecordPlaceholderAttachment(const char* name, HELEMENT element);

}  // namespace behaviors
