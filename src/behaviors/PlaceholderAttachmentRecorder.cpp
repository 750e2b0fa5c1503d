#include "behaviors/PlaceholderAttachmentRecorder.h"

#include "crt/Lock.h"

namespace behaviors {
namespace {

// Guards the installed recorder and its records: a placeholder may be attached on any thread while a test
// removes its recorder.
crt::Mutex g_recorderMutex;
PlaceholderAttachmentRecorder* g_installed ZM_GUARDED_BY(g_recorderMutex) = nullptr;

}  // namespace

PlaceholderAttachmentRecorder::PlaceholderAttachmentRecorder() {
  crt::MutexLock lock(g_recorderMutex);
  previous_ = g_installed;
  g_installed = this;
}

PlaceholderAttachmentRecorder::~PlaceholderAttachmentRecorder() {
  crt::MutexLock lock(g_recorderMutex);
  g_installed = previous_;
}

std::vector<PlaceholderAttachment> PlaceholderAttachmentRecorder::Attachments() const {
  crt::MutexLock lock(g_recorderMutex);
  return attachments_;
}

void RecordPlaceholderAttachment(const char* name, HELEMENT element) {
  crt::MutexLock lock(g_recorderMutex);
  if (g_installed != nullptr) {
    g_installed->attachments_.push_back({name, element});
  }
}

}  // namespace behaviors
