# The project's entry points. Every target installs what is missing first.
#   make run     build and start the program headless (pictures of its windows go to out/)
#   make run GUI=1   build and start the program on the X display DISPLAY names, for a user to use; it ends
#                with Ctrl-C (its tray menu has an Exit item only with the UI value "ExitInTray")
#   make test    build and run every test (the benchmarks are built, not run)
#   make bench   build optimised and run the benchmarks (installs what only they need: install-deps.sh --bench)
#   make test SANITIZE=address|thread   the same tests under a sanitizer, in their own build folder
#   make fuzz    libFuzzer builds of the fuzz targets (clang), for long runs by hand; CI builds them once, so
#                that what only clang rejects cannot land
#   make format  reformat the project's C++ sources with .clang-format (not Resources/); `make test` checks it
#   make layers  the floors the program's libraries stand on, lowest first, each with its libraries and their
#                folders (the include check holds the libraries to them)
#   make lint    clang-tidy's checks of .clang-tidy over the project's own sources (slow; not part of test);
#                LINT=<folders> narrows it, e.g. make lint LINT='platform/crt|src/app/object'

SANITIZE ?=
JOBS ?= $(shell nproc)
# Decided by the shell when a recipe runs, after install-deps: the first build of a fresh machine already uses
# ccache, so the next one does not compile everything again with another compiler command. Without ccache the
# launcher is set empty, which also clears one a build folder kept from before.
CCACHE = $$(command -v ccache >/dev/null && echo ccache)
LAUNCHER = -DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE) -DCMAKE_C_COMPILER_LAUNCHER=$(CCACHE)
BUILD := build$(if $(SANITIZE),-$(SANITIZE))
RELEASE := build-release
FUZZBUILD := build-fuzz
# The project's own folders: lint reads their sources from the build's compile_commands.json, and reports what
# it finds in their headers.
LINT ?= platform|src|enginesim|devtools|tests|bench

.PHONY: deps configure build test run bench fuzz format layers lint clean

deps:
	@devtools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZM_SANITIZE=$(SANITIZE) -DZM_BENCH=ON $(LAUNCHER) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

ifeq ($(GUI),1)
# No driver: the user drives it. The prefix is made fresh, as the driven run's is, beside it in the build, and its
# virus chest holds the driven run's entries. The simulated engine's scans and updates go through their stages in
# seconds and end, the software-health service ends every discovery of products at once, and a rescue disc and the
# PC clean-up's scan and clean-up go through their stages in seconds, so that whoever starts one sees it through:
# the driven run's hold their first stages for ten minutes and end two discoveries, for its pictures, and its
# scenario tells of threats at set times.
GUI_SCAN := 0:1;0;C:\Windows\explorer.exe|2000:1;8;C:\Windows\System32\kernel32.dll|5000:1;21;C:\Windows\System32\drivers\etc\hosts|9000:1;37;C:\Program Files\Common Files\System\wab32.dll|14000:1;58;C:\Users\user\Documents\old-draft.txt|19000:1;76;C:\Users\user\Downloads\setup.exe|24000:1;93;C:\ProgramData\Microsoft\Windows\Start Menu\desktop.ini|27000:5;100;
GUI_DEFINITIONS := 0:1;1;4;0;0;Connecting to the update server|1500:1;2;4;30;0;Downloading virus definitions|3500:1;2;4;70;0;Downloading virus definitions|5000:1;3;4;85;0;Unpacking virus definitions|6500:1;4;4;95;0;Installing virus definitions|8000:2;4;4;100;1;Your virus definitions are up to date.
GUI_PROGRAM := 0:1;1;3;0;0;Connecting to the update server|1500:1;2;3;40;0;Downloading the program|4000:1;2;3;80;0;Downloading the program|5500:1;3;3;95;0;Installing the program|7000:2;3;3;100;1;Your program is up to date.
run: build
	@run_parts="$(BUILD)/run-parts.sh" && . devtools/load-run-parts.sh && prefix="$(CURDIR)/$(BUILD)/run-prefix-gui" && rm -rf "$$prefix" && \
	  ZM_CHEST_TOOL="$$chest_tool" devtools/mkprefix "$$prefix" --engine-library "$$engine_library" \
	    --html-engine "$$html_engine" --modules-from "$$packed_prefix" --keep-journal --component zis_cmp_swhealth \
	    --chest-entries devtools/run-chest.json --chest-auxiliary "$$chest_auxiliary" \
	    --admin-folder 'C:\Program Files\Common Files\PrintTools' --software-health devtools/run-software-health.info \
	    --software-health-scenario devtools/gui-software-health-scenario.txt --offer-tool "$$offer_tool" \
	    --notification-scenario devtools/gui-notifications.json \
	    --safe-browser "$$safe_browser" --pinned-program "$$pinned_program" --product-updater "$$product_updater" \
	    --engine-state 'ScanTaskTimeline=$(GUI_SCAN)' --engine-state 'DefinitionsUpdateTimeline=$(GUI_DEFINITIONS)' \
	    --engine-state 'ProgramUpdateTimeline=$(GUI_PROGRAM)' && \
	  installed=$$(devtools/install-program.sh "$$program" "$$prefix") && \
	  echo "run: ZM_BACKEND=x11 ZM_PREFIX=$$prefix $$installed" && \
	  devtools/with-engine-service.sh "$$engine_service" "$$prefix" env ZM_BACKEND=x11 ZM_PREFIX="$$prefix" "$$installed"
else
run: build
	@devtools/run.sh $(BUILD)
endif

bench:
	@devtools/install-deps.sh --bench
	@cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DZM_BENCH=ON $(LAUNCHER) >/dev/null
	@cmake --build $(RELEASE) -j $(JOBS)
	@for b in $(RELEASE)/bench-bin/*; do echo "== $$b"; $$b || exit 1; done

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZBUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZM_FUZZ=ON -DZM_BENCH=OFF -DZM_SANITIZE=address $(LAUNCHER) >/dev/null
	@cmake --build $(FUZZBUILD) -j $(JOBS) --target fuzzers
	@echo "fuzz targets are in $(FUZZBUILD); run one with its seed folder, e.g. -max_total_time=600"

format: deps
	@git ls-files -z '*.cpp' '*.h' ':!:Resources/' ':!:third_party/' | xargs -0 clang-format-16 -i

# Needs only the targets file configuring writes.
layers: configure
	@python3 devtools/check-includes/layers.py --targets $(BUILD)/include-check-targets.txt --source-root $(CURDIR)

# Needs only the compile commands: no source of the project includes a generated header.
lint: configure
	@run-clang-tidy -p $(BUILD) -j $(JOBS) -quiet -header-filter='^$(CURDIR)/($(LINT))/' '^$(CURDIR)/($(LINT))/'

clean:
	rm -rf build build-* out
