// Compiled into every test and fuzz program. fontconfig and pango keep their caches for the life of the
// process, and fontconfig fills them on a thread of its own that the race checker cannot see into.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libpango-1.0.so\nleak:libpangoft2-1.0.so\nleak:libpangocairo-1.0.so\n";
}

extern "C" const char* __tsan_default_suppressions() { return "race:libfontconfig.so\nrace:libglib-2.0.so\n"; }
