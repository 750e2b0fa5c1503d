#pragma once

// One stage of the smart scan. A stage is made with its own type and owned only by shared pointers made from
// that type, so it is always destroyed as what it is; the interface's destructor is protected so that nobody
// can delete a stage through it.

#include <cstdint>
#include <string>

#include "crt/WinTypes.h"
#include "scan/smartscan/SmartScanStatus.h"

class SmartScanComponent {
 public:
  // 0: the stage takes part in this run; any other code leaves it out.
  virtual int32_t Init() = 0;
  // 0: started, the run waits for the stage to end; anything else: the run goes straight on.
  virtual int32_t Start() = 0;
  virtual int32_t Stop() = 0;
  // A stage that cannot pause answers 0 and does nothing.
  virtual int32_t Pause() = 0;
  virtual int32_t Resume() = 0;
  virtual int32_t GetStatus(SmartScanStatus& status) = 0;
  // The res: address of the stage's result page.
  virtual std::u16string GetResultPage() = 0;
  virtual UINT GetTitleId() = 0;
  // 1 resolved, 3 still being resolved, 0 or 2 not resolved; anything else is an error.
  virtual int32_t GetResolveState() = 0;
  // Nonzero: nothing to resolve. Called under the run's lock, so it must not wait for a thread that needs the run.
  virtual int32_t IsClean() = 0;
  // HTML for the reports after resolving and after scanning.
  virtual std::u16string GetResolveText() = 0;
  virtual std::u16string GetScanText() = 0;
  // Unique among the stages of a run.
  virtual const char16_t* GetName() = 0;
  // One item by its id, or everything for null.
  virtual void Resolve(const char16_t* item) = 0;
  // The user skipped the stage's result page.
  virtual void Skip() {}

 protected:
  ~SmartScanComponent() = default;
};
