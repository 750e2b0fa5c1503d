// The least of an engine module: what the application's probe calls first.

extern "C" __attribute__((visibility("default"))) const char* HTMLayoutClassNameA() { return "HTMLayout"; }
