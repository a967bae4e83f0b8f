// A small library for the loader tests: each export named by its .def file
// is this one empty function. Built with STUB_IMPORT, it also imports that
// function, so that the loader must find the library that exports it.
extern "C" {

#ifdef STUB_IMPORT
void __cdecl STUB_IMPORT();
#endif

int __cdecl Stub_Function() {
#ifdef STUB_IMPORT
    STUB_IMPORT();
#endif
    return 0;
}
}
