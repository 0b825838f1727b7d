# JUCE compiled once more, as a plug-in host with VST3 and LV2 hosting on, for the programs that load
# the built bundles like a DAW does (host tests and benchmarks). It never contains the plug-in's code.
set(PX3_HOSTING_MODULES juce_core juce_events juce_data_structures juce_graphics juce_gui_basics
                        juce_gui_extra juce_audio_basics juce_audio_processors)

add_library(PX3HostingJuce STATIC)
set_target_properties(PX3HostingJuce PROPERTIES POSITION_INDEPENDENT_CODE ON)

# The Windows build hosts its VST3 only: it has no LV2 bundle.
if(WIN32)
    set(_px3_host_lv2 0)
else()
    set(_px3_host_lv2 1)
endif()

set(_px3_hosting_definitions
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LV2=${_px3_host_lv2}
    JUCE_STANDALONE_APPLICATION=1
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0)
foreach(module IN LISTS PX3_HOSTING_MODULES)
    list(APPEND _px3_hosting_definitions JUCE_MODULE_AVAILABLE_${module}=1)
    target_link_libraries(PX3HostingJuce PRIVATE juce::${module})
endforeach()

target_compile_definitions(PX3HostingJuce PUBLIC ${_px3_hosting_definitions})
# JUCE's modules are built in debug mode in a Debug build (_DEBUG); every unit that includes their
# headers must agree, or the debug/release link check fails.
target_compile_definitions(PX3HostingJuce PUBLIC "$<$<CONFIG:Debug>:DEBUG=1;_DEBUG=1>")
target_include_directories(PX3HostingJuce PUBLIC
    "${JUCE_MODULES_DIR}"
    "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")
if(WIN32)
    target_link_libraries(PX3HostingJuce PUBLIC juce::juce_recommended_config_flags px3_image_codecs)
else()
    target_link_libraries(PX3HostingJuce PUBLIC juce::juce_recommended_config_flags juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()

# UBSan's function check reports calls through a function pointer whose type differs from the
# function's own, and JUCE's LV2 hosting makes such calls by design: serd's reader calls sord's sinks
# through pointer types with a void* handle (serd/src/n3.c:1471 to sord/src/syntax.c:55), and the
# host calls the plug-in's lv2ui_descriptor, which returns a const pointer, through a non-const
# type (juce_LV2PluginFormat.cpp:2341). This library is JUCE's own code, not the plug-in's; it is
# built without that one check so that the host tests reach the bundle.
if(PX3_SANITIZERS MATCHES "undefined" AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(PX3HostingJuce PRIVATE -fno-sanitize=function)
endif()
