"""The forwarding check: which bodies only pass a call on, which classes of a planted application folder are host
adapters, and the ratio the check holds a tree to."""

import contextlib
import io
import os
import tempfile
import unittest

from check_forwarding import check, forwards, host_adapters, parameter_names

# body, the function's parameters, whether it only passes a call on
BODIES = [
    ("return context_.Core();", "", True),
    ("tray_.PostCommand(command, 0);", "const std::u16string& command", True),
    ("return uiExtensions_.RunCommandAsync(method.c_str(), argument.c_str());",
     "const std::u16string& method, const std::u16string& argument", True),
    ("popups_.AddPeriodicCallback(std::move(callback));", "std::function<void()> callback", True),
    ("return popups_.FindPopupByOwnerId(ownerId) != nullptr;", "int32_t ownerId", True),
    ("tray_.PostCommand(command, reinterpret_cast<WPARAM>(owner));", "const std::u16string& command, HWND owner", True),
    ("return parts_.scans.IsTimerRunning();", "", True),
    ("return context_.Product().GetEditionType();", "", True),
    ("ui_.TrackEvent(0, u\"popup\", label, u\"\");", "LPCWSTR label", True),
    ("this->tray_.Show();", "", True),
    ("notify_(event);", "AppEvent event", True),
    # Hands the object itself over, or answers from its own state.
    ("return ui_;", "", False),
    ("return parts_.html.htmlReady;", "", False),
    # Free functions are the host's own work.
    ("return ::ConfirmInRemoteSession(trayWindow_);", "", False),
    ("return ProgramModulePath();", "", False),
    # More than passing on: a computed argument, an accessor with arguments, a second statement, a condition.
    ("tray_.PostCommand(u\"{\" + command + u\"}\", 0);", "const std::u16string& command", False),
    ("return context_.Product().IsComponentInstalled(*core, component);", "LPCWSTR component", False),
    ("context_.Tasks(id).Post(task);", "int id, Task task", False),
    ("IZemroCore* core = context_.Core();\n  return core != nullptr;", "", False),
    ("if (window_ != nullptr) {\n    window_->Reload();\n  }", "", False),
    ("return component.size();", "const std::u16string& component", False),
]

INTERFACE = """#pragma once

class ThingHost {
 public:
  virtual ~ThingHost() = default;
  virtual int Count() = 0;
  virtual void Show(int value) const = 0;
};
"""

BASE_WITH_STATE = """#pragma once

class Window {
 public:
  virtual ~Window() = default;
  virtual void Show();

 private:
  int shown_ = 0;
};
"""

ADAPTER_HEADER = """#pragma once

#include "thing/ThingHost.h"

class Counter;

// A host whose inline functions count too.
class AppThingHost final : public ThingHost {
 public:
  explicit AppThingHost(Counter& counter) : counter_(counter), parts_{1, 2} {}
  ~AppThingHost() override;

  int Count() override;
  void Show(int value) const override { counter_.Show(value); }
  Counter& Source() { return counter_; }

 private:
  struct Parts {
    int first;
    int second;
  };
  Counter& counter_;
  Parts parts_;
};
"""

ADAPTER_SOURCE = """#include "app/object/AppThingHost.h"

AppThingHost::~AppThingHost() { counter_.Reset(); }

// Counts, as the counter says.
int AppThingHost::Count() {
  const int counted = counter_.Count();
  return counted + parts_.first;
}
"""

OTHER_ADAPTER = """#pragma once

#include "thing/ThingHost.h"

class ThingCounts final : public ThingHost {
 public:
  int Count() override { return source_->Count(); }
  void Show(int value) const override { source_->Show(value); }

 private:
  ThingHost* source_;
};
"""

NOT_ADAPTERS = """#pragma once

#include "thing/Window.h"

class IZemroNotification {
 public:
  virtual ~IZemroNotification() = default;
  virtual int OnEvent(int code) = 0;
};

class MainWindow final : public Window {
 public:
  void Show() override { frame_.Show(); }
  int Size() { return frame_.Size(); }

 private:
  Window frame_;
};

class EngineSink final : public IZemroNotification {
 public:
  int OnEvent(int code) override { return target_->OnEvent(code); }

 private:
  IZemroNotification* target_;
};

class Zm5_App final : public ThingHost {
 public:
  int Count() override { return counter_.Count(); }
};
"""

BUNDLE = """#pragma once

#include "app/object/Greeter.h"

struct AppSubsystemHosts {
  explicit AppSubsystemHosts(int value);

  Greeter greeter;
};
"""

GREETER = """#pragma once

class Greeter {
 public:
  void Greet(int times) { voice_.Say(times); }
  int Times() const { return times_; }

 private:
  Voice voice_;
  int times_ = 0;
};
"""


class ForwardingBodyTest(unittest.TestCase):
    def test_each_body_counts_as_the_rule_says(self):
        for body, parameters, expected in BODIES:
            with self.subTest(body=body):
                self.assertEqual(forwards(body, parameter_names(parameters)), expected)

    def test_parameter_names_skip_types_defaults_and_an_empty_list(self):
        self.assertEqual(parameter_names("const std::u16string& name, DWORD& reason, int count = 0"),
                         {"name", "reason", "count"})
        self.assertEqual(parameter_names("void"), set())
        self.assertEqual(parameter_names(""), set())


class PlantedTree(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = os.path.realpath(self.folder.name)
        self.write("src/thing/ThingHost.h", INTERFACE)
        self.write("src/thing/Window.h", BASE_WITH_STATE)
        self.write("src/app/object/AppThingHost.h", ADAPTER_HEADER)
        self.write("src/app/object/AppThingHost.cpp", ADAPTER_SOURCE)
        self.write("src/app/object/ThingCounts.h", OTHER_ADAPTER)
        self.write("src/app/object/Others.h", NOT_ADAPTERS)
        self.write("src/app/object/AppSubsystemHosts.h", BUNDLE)
        self.write("src/app/object/Greeter.h", GREETER)

    def tearDown(self):
        self.folder.cleanup()

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as file:
            file.write(text)

    def run_check(self, **options):
        output = io.StringIO()
        with contextlib.redirect_stdout(output):
            code = check(self.root, **options)
        return code, output.getvalue()

    def functions_by_name(self):
        _, functions = host_adapters(self.root)
        return {f"{function.owner}::{function.name}": function.forwards() for function in functions}

    def test_adapters_are_the_host_files_the_interface_implementers_and_the_bundles_members(self):
        hosts, _ = host_adapters(self.root)
        self.assertEqual(set(hosts) - {"Parts"}, {"AppThingHost", "ThingCounts", "AppSubsystemHosts", "Greeter"})

    def test_functions_are_defined_members_but_constructors_and_destructors(self):
        self.assertEqual(self.functions_by_name(), {
            "AppThingHost::Count": False,
            "AppThingHost::Show": True,
            "AppThingHost::Source": False,
            "ThingCounts::Count": True,
            "ThingCounts::Show": True,
            "Greeter::Greet": True,
            "Greeter::Times": False,
        })

    def test_more_than_one_in_ten_forwarding_fails_naming_each_forwarder(self):
        code, output = self.run_check()
        self.assertEqual(code, 1)
        self.assertIn("4 of 7 functions of", output)
        self.assertIn("src/app/object/AppThingHost.h:14: AppThingHost::Show", output)
        self.assertIn("src/app/object/Greeter.h:5: Greeter::Greet", output)

    def test_at_most_the_limit_passes(self):
        self.assertEqual(self.run_check(limit=4 / 7)[0], 0)
        self.assertEqual(self.run_check(limit=3 / 7)[0], 1)

    def test_a_host_that_hands_its_objects_over_passes(self):
        self.write("src/app/object/ThingCounts.h", OTHER_ADAPTER.replace("{ return source_->Count(); }", "{ return 0; }")
                   .replace("{ source_->Show(value); }", "{ shown_ = value; }"))
        self.write("src/app/object/AppThingHost.h",
                   ADAPTER_HEADER.replace("{ counter_.Show(value); }", "{ Shown(counter_, value); }"))
        self.write("src/app/object/Greeter.h", GREETER.replace("voice_.Say(times);", "voice_.Say(times * 2);"))
        code, output = self.run_check()
        self.assertEqual(code, 0, output)
        self.assertIn("0 of 7 functions", output)


if __name__ == "__main__":
    unittest.main()
