/*
 * Carries failures as exceptions and turns them back into codes: steps throw through chestThrow,
 * and an operation's catch block calls chestReportFailure to log the failure and get its answer.
 */
#include "chest/store/ChestFailure.h"

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "suite/aux/ObjectListErrors.h"
#include "suite/log/LogModule.h"

namespace {

constexpr DWORD kDebugLevel = 7;

DWORD ReportUnexpected(const char* operation) {
  logDebugA(kDebugLevel, "Unhandled exception in %s", operation);
  return kChestUnexpectedFailure;
}

}  // namespace

// The parameter's type matters: a handler for DWORD does not catch a thrown int, which would end
// as kChestUnexpectedFailure.
void chestThrow(DWORD code) { throw code; }

void chestThrowLastError() {
  const DWORD code = GetLastError();
  // A call that failed without saying why must not read as success.
  chestThrow(code != ERROR_SUCCESS ? code : ERROR_GEN_FAILURE);
}

DWORD chestReportFailure(const char* operation, ChestCodes codes) {
  try {
    // Rethrows the exception being handled to sort it by type; with none in progress this ends the
    // program.
    throw;
  } catch (DWORD code) {
    // Hides only thrown codes; a broken index is still answered with kChestBrokenIndex.
    if (codes == ChestCodes::Hidden) {
      return ReportUnexpected(operation);
    }
    logDebugA(kDebugLevel, "Error %lu in %s", code, operation);
    return code;
  } catch (const XMLException& error) {
    logDebugA(kDebugLevel, "XMLException %lu (%ls) in %s", error.getCode(), error.getMessage().c_str(), operation);
    return kChestBrokenIndex;
  } catch (const IDOM_DOMException& error) {
    logDebugA(kDebugLevel, "IDOM_DOMException %lu in %s", error.code, operation);
    return kChestBrokenIndex;
  } catch (...) {
    return ReportUnexpected(operation);
  }
}
