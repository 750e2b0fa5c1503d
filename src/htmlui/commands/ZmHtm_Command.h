#pragma once

// A command text of a page ("load_page:page_scan", "app:start_scan:quick(task=1)", "{...}{...}") parsed
// into target, verb, arguments and named parameters, and routed to the place that performs it: the main
// window, the application, a behaviour, a child window, a button of the page, the shell or the queue of
// command sequences.

#include <string>
#include <string_view>
#include <vector>

#include "crt/WinTypes.h"
#include "hlengine/DomElement.h"
#include "hlengine/EngineTypes.h"
#include "htmlui/commands/Command.h"
#include "htmlui/commands/ParamMap.h"
#include "win32/Messages.h"

class Invoker;
class ZmHtm_Base;

// Sent to a child window's object: wParam the command word's characters, lParam 0 (run it) or a byte
// the window sets to non-zero when the command is available (query).
inline constexpr UINT WM_ZM_CHILD_WINDOW_COMMAND = WM_APP + 3;
inline constexpr UINT WM_ZM_CHILD_WINDOW_QUERY = WM_APP + 4;

class ZmHtm_Command : public Command {
 public:
  using Parameters = ParamMap;

  // Parses at once. The window is the HTML window's, else the one of the source element.
  explicit ZmHtm_Command(std::u16string_view text = {}, HELEMENT sourceElement = nullptr,
                         ZmHtm_Base* htmlWindow = nullptr);

  bool Execute(HWND window) override;
  std::u16string GetVerbText() const override;

  virtual void Parse();
  // The second token; null with fewer than two tokens.
  virtual const std::u16string* GetVerb() const;

  // `window`: the one the command acts on, or null. `answer`: for a query, set when the command is available.
  bool ExecuteEx(HWND window, bool query = false, BYTE* answer = nullptr);
  // Empty when the parameter is absent.
  std::u16string GetParam(std::u16string_view name) const;
  // Hands the command to the application's usage tracking, unless it is one step of a sequence.
  void Track(ZmHtm_Base* window) const;
  // For context-menu items: enables the source element when the command is available, else disables it.
  void UpdateEnabledState();

  static void ApplyAliases(std::u16string& text);
  void ParseParams(std::u16string_view parameterText);

  // Makes the command one step of a sequence of the given queue.
  void SetSequenceStep(int sequenceId, Invoker* sequencer);
  int SequenceId() const { return sequenceId_; }
  Invoker* Sequencer() const { return sequencer_; }

  bool IsSequence() const { return isSequence_; }
  const std::vector<std::u16string>& Tokens() const { return tokens_; }
  const Parameters& Params() const { return parameters_; }
  // What a handler answers the command's issuer, by name; empty until one does.
  Parameters& Results() { return results_; }
  HELEMENT SourceElement() const { return sourceElement_; }
  HWND Window() const { return window_; }
  ZmHtm_Base* HtmlWindow() const { return htmlWindow_; }

 private:
  bool HasSecondToken() const { return tokens_.size() >= 2; }
  bool CutParameterList();
  void InsertTarget();
  // True when the source element belongs to a document fetched from the remote-content service.
  bool ComesFromRemoteDocument() const;

  bool RunSequence(HWND window);
  bool RunFrame();
  bool RunApp(HWND window);
  bool RunShellExec(HWND window);
  bool RunBehavior();
  bool RunChildWindow(HWND window, bool query, BYTE* answer);
  bool RunClickButton(HWND window);
  bool RunRedraw(HWND window);
  bool RunHelper(HWND window);
  // For a step of a sequence: tells the queue, which may destroy this command at once.
  void ReportCompletion(HWND nextWindow);

  int sequenceId_ = -1;
  Invoker* sequencer_ = nullptr;
  bool isSequence_ = false;
  htmlayout::dom::element sourceElement_;
  HWND window_ = nullptr;
  ZmHtm_Base* htmlWindow_ = nullptr;
  Parameters parameters_;
  Parameters results_;
  std::vector<std::u16string> tokens_;
};
