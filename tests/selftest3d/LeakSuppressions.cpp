// Allocations the GL driver stack keeps until the process ends (Mesa's driver, its code generator and
// the D-Bus connection SDL opens under X11): not the program's to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:_dri.so\nleak:libLLVM\nleak:libdbus-1.so\nleak:libGLX_mesa.so\n";
}
