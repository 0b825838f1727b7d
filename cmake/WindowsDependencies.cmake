# What the Windows build takes from Debian's source packages (scripts/build-windows.sh fetches
# them): hidapi's Windows backend, compiled here, and the codecs JUCE's image loaders call, built
# by the script into PX3_WINDOWS_DEPS with pugixml.
set(PX3_HIDAPI_SOURCE "" CACHE PATH "Debian's hidapi source package, unpacked")
set(PX3_WINDOWS_DEPS "" CACHE PATH "Where scripts/build-windows.sh installed the codecs and pugixml")

if(NOT EXISTS "${PX3_HIDAPI_SOURCE}/windows/hid.c" OR NOT EXISTS "${PX3_WINDOWS_DEPS}/include/png.h")
    message(FATAL_ERROR "Build for Windows with scripts/build-windows.sh, which fetches and builds hidapi and the codecs")
endif()

# hidapi's Windows backend loads hid.dll and cfgmgr32.dll at run time: nothing to link.
add_library(px3_hidapi STATIC "${PX3_HIDAPI_SOURCE}/windows/hid.c")
target_include_directories(px3_hidapi PUBLIC "${PX3_HIDAPI_SOURCE}/hidapi")
# hidapi's header marks its functions for export from a hidapi DLL; linked into the plug-in, they
# must not become exports of the plug-in's DLL. GCC keeps those marks in the .drectve section.
add_custom_command(TARGET px3_hidapi POST_BUILD
    COMMAND "${CMAKE_OBJCOPY}" --remove-section=.drectve "$<TARGET_FILE:px3_hidapi>"
    VERBATIM)
set(HIDAPI_INCLUDE_DIRS "${PX3_HIDAPI_SOURCE}/hidapi")

# Debian's JUCE includes the system's png.h and jpeglib.h in place of its own copies.
add_library(px3_image_codecs INTERFACE)
target_include_directories(px3_image_codecs INTERFACE "${PX3_WINDOWS_DEPS}/include")
target_link_libraries(px3_image_codecs INTERFACE
    "${PX3_WINDOWS_DEPS}/lib/libpng16.a"
    "${PX3_WINDOWS_DEPS}/lib/libjpeg.a"
    "${CMAKE_FIND_ROOT_PATH}/lib/libz.a")
