#pragma once

// Runs the steps of a command sequence ("{load_page:page_scan}{click_button:#update}") one after another:
// each step starts from the message loop, through the step message posted to the sequencer's window, and
// only after the previous step has reported that it is done. A sequence that loads a page supersedes older
// sequences that would still load pages, so a late step of an old sequence never replaces the newer page.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string_view>

#include "crt/WinTypes.h"
#include "hlengine/EngineTypes.h"
#include "notify/core/TrayWindowMessages.h"

class Invoker;
class ZmHtm_Base;
class ZmHtm_Command;

class CommandSequence {
 public:
  CommandSequence(HWND window, int32_t id);
  ~CommandSequence();
  CommandSequence(const CommandSequence&) = delete;
  CommandSequence& operator=(const CommandSequence&) = delete;

  void AddStep(std::u16string_view text, HELEMENT sourceElement, ZmHtm_Base* htmlWindow, Invoker* sequencer);
  // True when one of the remaining steps loads a page.
  bool HasPendingPageLoad() const;

  HWND Window() const { return window_; }
  int32_t Id() const { return id_; }
  bool IsCancelled() const { return cancelled_; }
  void Cancel() { cancelled_ = true; }
  std::list<std::unique_ptr<ZmHtm_Command>>& Steps() { return steps_; }

 private:
  HWND window_;
  std::list<std::unique_ptr<ZmHtm_Command>> steps_;
  int32_t id_;
  bool cancelled_ = false;
};

// The application object is the one queue: Invoker is only ever a base of it.
class Invoker {
 public:
  // The longest step text that counts; the rest of the step is skipped.
  static constexpr size_t kMaxStepLength = 9999;

  Invoker();
  Invoker(const Invoker&) = delete;
  Invoker& operator=(const Invoker&) = delete;

  // Queues a sequence text and posts its first step message with `window`; nothing for a null text.
  void Post(LPCWSTR text, HWND window, HELEMENT sourceElement, ZmHtm_Base* htmlWindow);
  // Runs the first remaining step of the sequence on `window`. A cancelled sequence, or one whose next step
  // has no verb to run, is released instead.
  void StartNext(int32_t id, HWND window);
  // A step reports that it is done; `verb` must be the verb of the sequence's first remaining step.
  void Finished(int32_t id, std::u16string_view verb, HWND nextWindow);
  // Cancels every queued sequence that would still load a page.
  void CancelPageLoads();

  // The window that receives the step messages (the tray window); none before start-up sets it.
  void SetSequencerWindow(HWND window) { window_ = window; }
  HWND SequencerWindow() const { return window_; }
  // Whether a sequence with that id is still queued.
  bool HasSequence(int32_t id) const { return sequences_.count(id) != 0; }

 protected:
  ~Invoker();

 private:
  void PostStep(HWND target, HWND stepWindow, int32_t id) const;

  std::map<int32_t, std::unique_ptr<CommandSequence>> sequences_;
  HWND window_ = nullptr;
  int32_t nextId_ = 0;
};
