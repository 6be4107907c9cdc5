// The GL drivers that SDL loads for the off-screen window keep allocations until the process
// ends, which LeakSanitizer reports once the driver is unloaded and its frames can no longer be
// named. This test program therefore never unloads shared libraries, and names the driver
// libraries whose leftovers are not ours to free.

extern "C" {

int dlclose(void*) {
    return 0;
}

const char* __lsan_default_suppressions() {
    return "leak:libEGL\n"
           "leak:libGL\n"
           "leak:libglapi\n"
           "leak:_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libdrm\n";
}

} // extern "C"
