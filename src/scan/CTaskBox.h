#pragma once

// One scan task on a page: a caption element built from the page pool that shows the task's name, state,
// progress, infected count and the file being scanned, with the elements to pause and resume it. Its page
// updates it on every refresh; it reads the task's sessions from the engine's log and tells its page when a run
// has ended. The caption keeps the box's address, so handlers find the box from any element inside it. UI thread
// only.

#include <cstdint>
#include <string>

#include "hlengine/DomElement.h"
#include "scan/ScanTasks.h"
#include "scan/TaskBoxHost.h"
#include "scan/TaskBoxOwner.h"

class CTaskBox {
 public:
  // `special` and `areasLabel` as the page wants them: an areas-label box shows the task's scan areas as its
  // name and shows a finished run even when this process never saw it running.
  CTaskBox(TaskBoxHost& host, std::u16string task, bool special, bool areasLabel);
  virtual ~CTaskBox() = default;
  CTaskBox(const CTaskBox&) = delete;
  CTaskBox& operator=(const CTaskBox&) = delete;

  // Writes the task's identifier, name and, while ready, its comment and report mark into the caption.
  virtual void Fill();
  // Shows what the task's sessions say now; true while the task is active, so the page keeps refreshing.
  virtual bool Update(HELEMENT page, bool force, TaskBoxOwner* owner);

  // Loads the state's caption contents and marks; nothing without a caption.
  void SetState(int32_t state);
  // After the page started the task: the session the engine made, shown as running from the next update.
  void MarkStarted(int32_t session);

  TaskBoxHost& Host() const { return host_; }
  const std::u16string& Task() const { return task_; }
  const std::u16string& Image() const { return image_; }
  SpecialTaskKind Kind() const { return kind_; }
  bool IsSpecial() const { return special_; }
  int32_t Session() const { return session_; }
  int32_t LastState() const { return lastState_; }
  const htmlayout::dom::element& Caption() const { return caption_; }
  // The caption built for the box; the next update counts as the first.
  void SetCaption(HELEMENT caption);

 protected:
  CTaskBox(TaskBoxHost& host, std::u16string task, std::u16string image, bool special, bool areasLabel);

  // The default scan's box is shown, any other hidden; an explorer scan's box is never hidden. False when hidden.
  bool ApplyDefaultMarker();
  // Drops the elements of the progress display.
  void DropProgressElements();
  void SetStatusElement(const htmlayout::dom::element& status) { status_ = status; }
  bool LoadCaptionTemplate(std::u16string_view id);

 private:
  struct SessionReading {
    int32_t session = 0;
    int32_t state = kScanTaskReady;
    int32_t percent = 0;
    int64_t infected = 0;
    std::u16string item;
  };

  // False when the sessions cannot be read to their end.
  bool ReadSession(bool force, SessionReading& reading);
  void ApplyStateMarks(int32_t state);
  void FindStateElements(int32_t state);
  void ShowProgress(const SessionReading& reading, int32_t state, bool changed);
  void AnnounceProgress();
  std::u16string ReadTaskText(const char16_t* name, DWORD size, bool& read);

  TaskBoxHost& host_;
  std::u16string task_;
  std::u16string image_;
  SpecialTaskKind kind_;
  int32_t session_ = 0;
  int32_t lastState_ = -1;
  bool firstUpdate_ = true;
  bool special_;
  bool areasLabel_;
  int32_t lastPercent_ = 0;
  int64_t lastInfected_ = 0;
  htmlayout::dom::element caption_;
  htmlayout::dom::element status_;
  htmlayout::dom::element percent_;
  htmlayout::dom::element infected_;
  htmlayout::dom::element progress_;
  htmlayout::dom::element file_;
  htmlayout::dom::element pause_;
  htmlayout::dom::element resume_;
};
