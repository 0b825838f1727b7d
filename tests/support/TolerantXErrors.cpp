#include "TolerantXErrors.h"

#include <dlfcn.h>

namespace px3test
{
void tolerateXErrors()
{
    using ErrorHandler = int (*) (void* display, void* event);
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

    // JUCE loads Xlib at run time too; the handler is process-wide, whoever installs it.
    auto* xlib = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (xlib == nullptr)
        return;

    if (auto set = reinterpret_cast<SetErrorHandler> (dlsym (xlib, "XSetErrorHandler")))
        set ([] (void*, void*) { return 0; });
}
} // namespace px3test
