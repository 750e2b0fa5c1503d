#pragma once

// One command run as a user starts it, timed as the user's clock sees it: from its start to its end and, where a
// folder is watched, to the first picture it writes there; with the CPU of every process it started and the peak
// resident memory of the largest of them and of the command's own process. The calling process must be a subreaper
// (prctl PR_SET_CHILD_SUBREAPER), so that what the command leaves behind comes back to it and is counted; children it
// already had (a service the command talks to) are not the command's.

#include <optional>
#include <string>
#include <vector>

struct CommandTimes {
  bool succeeded = false;
  // Seconds from the start to the first picture closed in the watched folder; nothing when none came or no
  // folder was watched.
  std::optional<double> toPicture;
  double toEnd = 0;
  // Seconds of CPU of every process the command started, reaped when they ended.
  double cpu = 0;
  // The largest peak resident set of those processes, in KiB; what the calling process holds when it starts the
  // command is a floor under it, so a benchmark keeps itself small while it runs commands.
  long peakKib = 0;
  // The peak resident set of the command's own process alone, in KiB: what a program costs by itself, without
  // the processes it started (a browser it starts in the background), whether it waited for them or left them.
  long ownPeakKib = 0;
};

struct TimedCommand {
  std::vector<std::string> arguments;
  // Added to this process's environment, "NAME=value" each.
  std::vector<std::string> environment;
  // The folder where the command writes its picture ("*.png"), which must exist; empty when no picture is
  // watched for.
  std::string pictureFolder;
};

CommandTimes Run(const TimedCommand& command);
