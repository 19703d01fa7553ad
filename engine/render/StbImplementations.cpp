// The browser build compiles stb's image reader and PNG writer here; on the desktop Debian's
// libstb provides them.
#if defined(__EMSCRIPTEN__)
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#endif
