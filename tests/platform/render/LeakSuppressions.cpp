// The offscreen GL library keeps a small framebuffer record per context until the process ends;
// that is its own bookkeeping, not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libOSMesa.so\n";
}
