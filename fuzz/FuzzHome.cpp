/*
 * Points HOME and the XDG folders at a private temporary folder.
 */
#include "FuzzHome.h"

#include <cstdlib>
#include <string>

void useTemporaryHome()
{
    // Created once per process; later calls only set the environment again.
    static std::string home = []
    {
        char pattern[] = "/tmp/px3-fuzz-home-XXXXXX";
        // Aborts rather than let inputs run against the real home.
        if (mkdtemp (pattern) == nullptr)
            std::abort();
        return std::string (pattern);
    }();

    setenv ("HOME", home.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv ("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv ("XDG_RUNTIME_DIR", home.c_str(), 1); // private (0700), as a runtime folder is
}
