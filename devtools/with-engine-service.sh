#!/usr/bin/env bash
# devtools/with-engine-service.sh DAEMON PREFIX COMMAND...
# Runs COMMAND while the simulated engine service's RPC daemon (enginesim-rpcd) serves the machine prefix PREFIX:
# the daemon starts first and COMMAND runs once it says "ready". Its standard input is a pipe this script holds,
# so it ends with the script even when the run is interrupted; once COMMAND has ended it is stopped by its process
# id. Ends with COMMAND's status.
set -euo pipefail
daemon=$1
prefix=$2
shift 2

coproc ENGINE_SERVICE { exec "$daemon" "$prefix" --controlled; }
service=$ENGINE_SERVICE_PID
if ! read -r answer <&"${ENGINE_SERVICE[0]}" || [[ $answer != ready ]]; then
  echo "run: the engine service did not start" >&2
  exit 1
fi
echo "run: the engine service started (process $service)"
status=0
"$@" || status=$?
kill "$service" 2>/dev/null || true
wait "$service" 2>/dev/null || true
echo "run: the engine service stopped (process $service)"
exit "$status"
