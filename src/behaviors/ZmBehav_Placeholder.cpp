/*
 * Keeps one process-wide list of the elements that placeholder behaviours were attached to, with a
 * mutex around each access.
 */
#include "behaviors/ZmBehav_Placeholder.h"

#include <mutex>

namespace behaviors {
namespace {

std::mutex g_attachmentsMutex;

std::vector<PlaceholderAttachment>& Attachments() {
  static std::vector<PlaceholderAttachment> attachments;
  return attachments;
}

}  // namespace

void RecordPlaceholderAttachment(const char* name, HELEMENT element) {
  std::lock_guard lock(g_attachmentsMutex);
  Attachments().push_back({name, element});
}

std::vector<PlaceholderAttachment> RecordedPlaceholderAttachments() {
  // The copy is made while the lock is held, so the caller can walk it freely as further
  // attachments are recorded.
  std::lock_guard lock(g_attachmentsMutex);
  return Attachments();
}

void ClearPlaceholderAttachments() {
  std::lock_guard lock(g_attachmentsMutex);
  Attachments().clear();
}

}  // namespace behaviors
