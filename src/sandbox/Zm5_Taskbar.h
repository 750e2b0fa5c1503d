#pragma once

// The taskbar of the safe-browsing desktop: one dialog object for the whole process, made the first time
// anybody asks for it and kept until the application's exit deletes it. Its windows are made only when the
// secure desktop is entered.

#include "crt/WinTypes.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"

class Zm5_Taskbar : public ZmHtm_Dialog {
 public:
  static constexpr const char16_t* kWindowClass = u"Zm5_Sandmoor_Taskbar";

  // The one instance; the first call makes it and registers its window class.
  static Zm5_Taskbar* GetInstance();
  // Deletes the instance, when there is one; a later GetInstance makes a new one.
  static void DeleteInstance();
  // True between the first GetInstance and the deletion.
  static bool IsCreated();

  ~Zm5_Taskbar() override;
  Zm5_Taskbar(const Zm5_Taskbar&) = delete;
  Zm5_Taskbar& operator=(const Zm5_Taskbar&) = delete;

  // True when the class was registered.
  virtual bool RegisterWindowClass();

 protected:
  Zm5_Taskbar();
};
