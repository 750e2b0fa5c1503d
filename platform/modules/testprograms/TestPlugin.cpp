// A real shared object for the loader's tests: one exported C function.

extern "C" __attribute__((visibility("default"))) int ZmTestPluginAnswer() { return 42; }
