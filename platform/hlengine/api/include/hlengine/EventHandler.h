#pragma once

// The engine's C++ handler classes: event_handler turns the event groups into virtual operations,
// behavior adds a name and a place in the process-wide list of named behaviours.

#include <cstring>

#include "crt/WinTypes.h"
#include "hlengine/EventApi.h"
#include "hlengine/EventTypes.h"

namespace htmlayout {

class event_handler {
 public:
  explicit event_handler(UINT subscription) : subscribed_to(subscription) {}
  virtual ~event_handler() = default;
  event_handler(const event_handler&) = delete;
  event_handler& operator=(const event_handler&) = delete;

  virtual void detached(HELEMENT /*he*/) {}
  virtual void attached(HELEMENT /*he*/) {}
  // The handler for one element: the object itself unless a factory makes one per element.
  virtual event_handler* attach(HELEMENT /*he*/) { return this; }

  virtual BOOL handle_mouse(HELEMENT he, MOUSE_PARAMS& params) {
    return on_mouse(he, params.target, params.cmd, params.pos, params.button_state, params.alt_state);
  }
  virtual BOOL handle_key(HELEMENT he, KEY_PARAMS& params) {
    return on_key(he, params.target, params.cmd, params.key_code, params.alt_state);
  }
  virtual BOOL handle_focus(HELEMENT he, FOCUS_PARAMS& params) { return on_focus(he, params.target, params.cmd); }
  virtual BOOL handle_timer(HELEMENT he, TIMER_PARAMS& params) {
    return params.timerId ? on_timer(he, params.timerId) : on_timer(he);
  }
  virtual void handle_size(HELEMENT he) { on_size(he); }
  virtual BOOL handle_scroll(HELEMENT he, SCROLL_PARAMS& params) {
    return on_scroll(he, params.target, params.cmd, params.pos, params.vertical);
  }
  virtual BOOL handle_draw(HELEMENT he, DRAW_PARAMS& params) {
    return on_draw(he, params.cmd, params.hdc, params.area);
  }
  virtual BOOL handle_method_call(HELEMENT he, METHOD_PARAMS& params) {
    return on_method_call(he, params.methodID, &params);
  }
  virtual BOOL handle_scripting_call(HELEMENT he, XCALL_PARAMS& params) {
    return on_script_call(he, params.method_name, params.argc, params.argv, params.retval);
  }
  virtual BOOL handle_event(HELEMENT he, BEHAVIOR_EVENT_PARAMS& params) {
    return on_event(he, params.heTarget, params.cmd, params.reason);
  }
  virtual BOOL handle_data_arrived(HELEMENT he, DATA_ARRIVED_PARAMS& params) {
    return on_data_arrived(he, params.initiator, params.data, params.dataSize, params.dataType);
  }

  virtual BOOL on_mouse(HELEMENT, HELEMENT /*target*/, UINT /*event*/, POINT /*pos*/, UINT /*buttons*/,
                        UINT /*keyboardStates*/) {
    return FALSE;
  }
  virtual BOOL on_key(HELEMENT, HELEMENT /*target*/, UINT /*event*/, UINT /*code*/, UINT /*keyboardStates*/) {
    return FALSE;
  }
  virtual BOOL on_focus(HELEMENT, HELEMENT /*target*/, UINT /*event*/) { return FALSE; }
  virtual BOOL on_timer(HELEMENT, UINT_PTR /*timerId*/) { return FALSE; }
  virtual BOOL on_timer(HELEMENT) { return FALSE; }
  virtual BOOL on_draw(HELEMENT, UINT /*layer*/, HDC /*hdc*/, const RECT& /*area*/) { return FALSE; }
  virtual void on_size(HELEMENT) {}
  virtual BOOL on_method_call(HELEMENT, UINT /*methodId*/, METHOD_PARAMS* /*params*/) { return FALSE; }
  virtual BOOL on_script_call(HELEMENT, LPCSTR /*name*/, UINT /*argc*/, VALUE* /*argv*/, VALUE& /*retval*/) {
    return FALSE;
  }
  virtual BOOL on_event(HELEMENT, HELEMENT /*target*/, UINT /*code*/, UINT_PTR /*reason*/) { return FALSE; }
  virtual BOOL on_data_arrived(HELEMENT, HELEMENT /*initiator*/, LPCBYTE /*data*/, UINT /*size*/, UINT /*type*/) {
    return FALSE;
  }
  virtual BOOL on_scroll(HELEMENT, HELEMENT /*target*/, UINT /*event*/, INT /*pos*/, BOOL /*vertical*/) {
    return FALSE;
  }

  // The element event procedure: the tag is the handler.
  static BOOL element_proc(LPVOID tag, HELEMENT he, UINT group, LPVOID params) {
    auto* handler = static_cast<event_handler*>(tag);
    if (!handler) {
      return FALSE;
    }
    switch (group) {
      case HANDLE_INITIALIZATION: {
        const UINT command = static_cast<INITIALIZATION_PARAMS*>(params)->cmd;
        if (command == BEHAVIOR_DETACH) {
          handler->detached(he);
        }
        if (command == BEHAVIOR_ATTACH) {
          handler->attached(he);
        }
        return TRUE;
      }
      case HANDLE_MOUSE:
        return handler->handle_mouse(he, *static_cast<MOUSE_PARAMS*>(params));
      case HANDLE_KEY:
        return handler->handle_key(he, *static_cast<KEY_PARAMS*>(params));
      case HANDLE_FOCUS:
        return handler->handle_focus(he, *static_cast<FOCUS_PARAMS*>(params));
      case HANDLE_SCROLL:
        return handler->handle_scroll(he, *static_cast<SCROLL_PARAMS*>(params));
      case HANDLE_TIMER:
        return handler->handle_timer(he, *static_cast<TIMER_PARAMS*>(params));
      case HANDLE_SIZE:
        handler->handle_size(he);
        return FALSE;
      case HANDLE_DRAW:
        return handler->handle_draw(he, *static_cast<DRAW_PARAMS*>(params));
      case HANDLE_DATA_ARRIVED:
        return handler->handle_data_arrived(he, *static_cast<DATA_ARRIVED_PARAMS*>(params));
      case HANDLE_BEHAVIOR_EVENT:
        return handler->handle_event(he, *static_cast<BEHAVIOR_EVENT_PARAMS*>(params));
      case HANDLE_METHOD_CALL: {
        auto* method = static_cast<METHOD_PARAMS*>(params);
        if (method->methodID == XCALL) {
          return handler->handle_scripting_call(he, *static_cast<XCALL_PARAMS*>(method));
        }
        return handler->handle_method_call(he, *method);
      }
      default:
        return FALSE;
    }
  }

  UINT subscribed_to;
};

// A named handler; every behavior enters the process-wide list when made, newest first, and leaves it
// when destroyed.
class behavior : public event_handler {
 public:
  behavior(UINT subscription, const char* name) : event_handler(subscription), name(name), next(first_) {
    first_ = this;
  }
  ~behavior() override {
    for (behavior** link = &first_; *link; link = &(*link)->next) {
      if (*link == this) {
        *link = next;
        break;
      }
    }
  }

  static behavior* first() { return first_; }
  // The handler the first behavior of that name gives for the element; null when none has the name.
  static event_handler* find(const char* wanted, HELEMENT he) {
    for (behavior* at = first_; at; at = at->next) {
      if (std::strcmp(at->name, wanted) == 0) {
        return at->attach(he);
      }
    }
    return nullptr;
  }

  const char* name;
  behavior* next;

 private:
  static inline behavior* first_ = nullptr;
};

}  // namespace htmlayout
