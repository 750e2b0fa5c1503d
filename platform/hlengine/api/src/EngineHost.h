#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "BehaviorAttacher.h"
#include "ElementTimers.h"
#include "FocusTracker.h"
#include "HttpDownloads.h"
#include "InputRouter.h"
#include "Popups.h"
#include "ResourceFetcher.h"
#include "hlengine/Document.h"
#include "hlengine/ElementExtras.h"
#include "hlengine/ElementRef.h"
#include "hlengine/WindowApi.h"

namespace hlengine {

// The engine's side of one window: its document, the host's callback and window-level handlers, and
// the pieces that load pages, attach behaviours, route input, show popups and run element timers.
class EngineHost final : public AttachmentHost {
 public:
  explicit EngineHost(HWND window);
  ~EngineHost() override;
  EngineHost(const EngineHost&) = delete;
  EngineHost& operator=(const EngineHost&) = delete;

  // The host of a window, made on first use; null for a null window.
  static EngineHost* ForWindow(HWND window);
  static EngineHost* FindForWindow(HWND window);
  static EngineHost* Of(const Element& element);
  static void DestroyForWindow(HWND window);

  // Null once the window is gone.
  HWND Window() const override { return document_.Window(); }
  Document& Doc() override { return document_; }

  void SetCallback(LPHTMLAYOUT_NOTIFY callback, LPVOID param);
  // Sends a notification to the host's callback; 0 without one.
  LRESULT Notify(NMHDR& header) override;
  std::vector<EventHandlerSlot>& WindowHandlers() { return windowHandlers_; }

  // Loads a page: its resources, frames, controls and behaviours, then reports the documents loaded
  // and complete, the top one first.
  void LoadPage(std::string_view markup, std::u16string_view baseUrl);
  // Loads a page into a frame element and reports that document.
  void LoadFrame(Element& frame, std::string_view markup, std::u16string_view url);
  // Data that arrived outside a load notification for a request still waiting.
  void CompletePending(std::u16string_view uri, std::string data);
  // Gives a waiting request's element its data: a frame loads it, any other element hears of it and is
  // laid out again.
  void DeliverArrived(const ResourceFetcher::Pending& request, const std::string& data);
  // A download the message with this id announced is done.
  void DeliverDownload(LPARAM id);

  // Behaviour events queued to the window's thread, routed when their message comes up.
  void PostEvent(Element& target, UINT code, Element* source, UINT_PTR reason);
  void DeliverPosted(LPARAM id);
  static UINT PostedEventMessage();

  ResourceFetcher& Fetcher() { return fetcher_; }
  HttpDownloads& Downloads() { return downloads_; }
  BehaviorAttacher& Attacher() { return attacher_; }
  InputRouter& Input() { return input_; }
  FocusTracker& Focus() { return focus_; }
  Popups& PopupList() { return popups_; }
  ElementTimers& Timers() { return timers_; }

 private:
  // The window is being destroyed: behaviours and controls detach, the host hears nothing more.
  void WindowGone();
  // Loads the frames under scope, holding the root of each document put into one.
  void LoadFrames(Element& scope, std::vector<ElementRef>& loaded);
  void PutIntoFrame(Element& frame, std::string_view markup, std::u16string_view url);
  void ReportLoaded(Element& root, UINT code);
  void ReportFramesLoaded(const std::vector<ElementRef>& roots);
  struct PostedEvent {
    ElementRef target;
    ElementRef source;
    UINT code;
    UINT_PTR reason;
  };

  HWND window_;
  Document document_;
  LPHTMLAYOUT_NOTIFY callback_ = nullptr;
  LPVOID callbackParam_ = nullptr;
  std::vector<EventHandlerSlot> windowHandlers_;
  // Posting may come from any thread; the events wait here, the message only carries their key.
  std::mutex postedMutex_;
  std::map<LPARAM, PostedEvent> posted_;
  LPARAM nextPostedId_ = 1;
  ResourceFetcher fetcher_;
  BehaviorAttacher attacher_;
  FocusTracker focus_;
  InputRouter input_;
  Popups popups_;
  ElementTimers timers_;
  // Last, so that its threads are stopped before anything else goes.
  HttpDownloads downloads_;
};

}  // namespace hlengine
