// Run-time defaults of the address sanitizer, compiled into every program of a sanitized build
// (each can still be overridden through the ASAN_OPTIONS environment variable).
//
// intercept_tls_get_addr=0: the leak check does not track the thread-local blocks of libraries
// loaded at run time (the GL driver's) as they are handed out; it reaches them as the heap blocks
// they are. The tracking in g++ 12's sanitizer guesses a block's bounds from the 16 bytes in front
// of it whenever the block starts 16 bytes into a page, as an allocation right after a chunk
// header at a page's start does; it then takes bytes of a neighbouring chunk for the block's start
// and size, and the leak check at exit crashes scanning that range ("Tracer caught signal 11").
// Where the block lands depends on the environment and on the driver's thread count, so a GL test
// passed or failed with the processors it was given.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
