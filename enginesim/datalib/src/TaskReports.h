#pragma once

// The report of a scan task's session, written once when a read finds the session ended: into the machine's report
// folder, named by the task and its label (suite/task/ReportFiles.h), as XML when the task's "Report" setting names
// an XML file and as text otherwise; a task whose "Report" is "None" gets none.

#include <string>

namespace enginesim {

class SimulatedEngine;
struct ScanTaskRun;

void WriteEndedRunReport(SimulatedEngine& engine, const std::string& taskGuid, const ScanTaskRun& run);

}  // namespace enginesim
