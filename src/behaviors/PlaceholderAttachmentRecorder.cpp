#include "behaviors/PlaceholderAttachmentRecorder.h"

#include <mutex>

namespace behaviors {
namespace {

// Guards the installed recorder and its records: a placeholder may be attached on any thread while a test
// removes its recorder.
std::mutex g_recorderMutex;
PlaceholderAttachmentRecorder* g_installed = nullptr;

}  // namespace

PlaceholderAttachmentRecorder::PlaceholderAttachmentRecorder() {
  std::lock_guard lock(g_recorderMutex);
  previous_ = g_installed;
  g_installed = this;
}

PlaceholderAttachmentRecorder::~PlaceholderAttachmentRecorder() {
  std::lock_guard lock(g_recorderMutex);
  g_installed = previous_;
}

std::vector<PlaceholderAttachment> PlaceholderAttachmentRecorder::Attachments() const {
  std::lock_guard lock(g_recorderMutex);
  return attachments_;
}

void RecordPlaceholderAttachment(const char* name, HELEMENT element) {
  std::lock_guard lock(g_recorderMutex);
  if (g_installed != nullptr) {
    g_installed->attachments_.push_back({name, element});
  }
}

}  // namespace behaviors
