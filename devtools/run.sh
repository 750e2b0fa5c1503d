#!/usr/bin/env bash
# devtools/run.sh [BUILD [SCRIPT]]
# What `make run` starts: the program in a fresh machine prefix of the build folder (BUILD/run-prefix, made by
# devtools/mkprefix with the simulated engine, the HTML engine module and the resource modules the build
# packed; its chest holds the entries of devtools/run-chest.json, its software-health service the products of
# devtools/run-software-health.info, one of which becomes outdated two seconds after the service started; a second
# later it ends the discovery the updater started at its connection and answers the next, the software updater
# page's, at once; its setup folder holds the partner offers' tool, its program folder the safe browser, its system
# folder the calculator and notepad the safe-browsing desktop pins, with their icons, and the outdated product with
# an update program of its own has that program where the product names it, and the program folder the chest's
# auxiliary program, which restores the seeded entry of a folder only elevated programs may write in), driven
# headless by devtools/uidriver with the steps of devtools/run-script.txt, or with SCRIPT when one is given. The
# driver prints each step and what each
# command did, writes a picture of every visible window into out/ (or into ZM_DRIVER_OUT when it is set) and gives
# the tray's exit command; the engine's and the remote-assistance library's journals of calls and the program's UI log stay in the prefix. ZM_MKPREFIX_OPTIONS adds options of devtools/mkprefix for the prefix
# (--quick-scan-at-start, --safe-mode, --chest-entries FILE, --browser-profiles-from-home). Chrome's and Firefox's
# profiles of the fixture (enginesim/programs/mkprofiles) are put in, unless the user's own profiles were asked for.
# A started scan stays at 35 % for ten minutes and then completes. A rescue disc's creation goes through its stages
# in the three seconds after its start (the scenario's "ChangeRescueDisk" steps) and ends done; nothing is written to
# its target. A remote-assistance session hands over its ticket, and two seconds later a helper connects, until the
# program ends the session. The program runs from its program folder in the prefix, where the engine service's RPC
# daemon, which serves the program's chest for the length of the run, trusts it.
set -euo pipefail
build=${1:-build}
script=${2:-}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The build's own list of the program's parts (program, engine library, HTML engine module, packed prefix).
run_parts="$build/run-parts.sh"
source "$root/devtools/load-run-parts.sh"

prefix="$(cd "$build" && pwd)/run-prefix"
rm -rf "$prefix"
ZM_CHEST_TOOL="$chest_tool" "$root/devtools/mkprefix" "$prefix" --engine-library "$engine_library" --html-engine "$html_engine" \
  --modules-from "$packed_prefix" --keep-journal --vpn --ui-extension-toaster --component zis_cmp_swhealth \
  --notification-scenario "$root/devtools/run-notifications.json" --chest-entries "$root/devtools/run-chest.json" \
  --software-health "$root/devtools/run-software-health.info" \
  --software-health-scenario "$root/devtools/run-software-health-scenario.txt" --offer-tool "$offer_tool" \
  --safe-browser "$safe_browser" --pinned-program "$pinned_program" \
  --product-updater "$product_updater" \
  --chest-auxiliary "$chest_auxiliary" --admin-folder 'C:\Program Files\Common Files\PrintTools' \
  --engine-state 'ScanTaskTimeline=0:1;35;C:\Windows\System32\drivers\etc\hosts|600000:5;100;' \
  ${ZM_MKPREFIX_OPTIONS:-}
# The automatic sandbox shows the progress of its scans, so that the scenario's scan has its toaster, and lets one
# earlier answered program run unscanned, so that its settings window lists it.
printf '[zemro5/Common]\nAutoSandboxShowProgress=1\n[exclusions/Autosandbox]\nExcludedFiles="C:\\Tools\\legacy-setup.exe"\n' \
  >> "$prefix/drive_c/ProgramData/ZEMRO Software/Zemro/enginesim/settings.ini"
# Browser profiles for the browser clean-up, unless the user's own were asked for.
if [[ " ${ZM_MKPREFIX_OPTIONS:-} " != *" --browser-profiles-from-home "* ]]; then
  ZM_PREFIX="$prefix" "$profiles_tool"
fi
# The remote-assistance library's session: a ticket, two seconds to see it, the helper's connection, and then the
# session lasts until the program aborts it.
printf '1 ZRA4-7QK2\npause 2000\n19\nawait_abort\n' > "$prefix/zra-script"
# A draft in the user's documents, for the data shredder to shred.
printf 'An old draft to shred.\n' > "$prefix/drive_c/Users/user/Documents/old-draft.txt"
cp "${script:-$root/devtools/run-script.txt}" "$prefix/driver-script"
# Only the pictures of the project's own out/ are cleared: a folder given may hold other files.
pictures=${ZM_DRIVER_OUT:-$root/out}
mkdir -p "$pictures"
if [[ -z "${ZM_DRIVER_OUT:-}" ]]; then
  rm -f "$pictures/"*.png
fi

installed=$("$root/devtools/install-program.sh" "$program" "$prefix")
echo "run: ZM_PREFIX=$prefix ZM_DRIVER_SCRIPT=$prefix/driver-script ZM_DRIVER_OUT=$pictures $installed"
status=0
data="$prefix/drive_c/ProgramData/ZEMRO Software/Zemro"
"$root/devtools/with-engine-service.sh" "$engine_service" "$prefix" env ZM_PREFIX="$prefix" \
  ZM_DRIVER_SCRIPT="$prefix/driver-script" ZM_DRIVER_OUT="$pictures" ZM_ZRA_JOURNAL="$data/enginesim/kdwZra-journal.txt" \
  ZM_ZRA_SCRIPT="$prefix/zra-script" \
  ZM_ZRC_SCRIPT="$root/devtools/run-zrc-script.txt" \
  "$installed" || status=$?
echo "run: the program ended with status $status"
echo "run: pictures of its windows in $pictures; the engine's journal in $data/enginesim/journal.txt;" \
  "the remote-assistance library's in $data/enginesim/kdwZra-journal.txt;" \
  "its UI log in $data/log/ZemroUI.log; the remote-content requests in $data/log/HtmlRemoteContent.log"
exit "$status"
