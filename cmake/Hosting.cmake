# JUCE compiled once more, as a plug-in host with VST3 and LV2 hosting on, for the programs that load
# the built bundles like a DAW does (host tests and benchmarks). It never contains the plug-in's code.
set(PX3_HOSTING_MODULES juce_core juce_events juce_data_structures juce_graphics juce_gui_basics
                        juce_gui_extra juce_audio_basics juce_audio_processors)

add_library(PX3HostingJuce STATIC)
set_target_properties(PX3HostingJuce PROPERTIES POSITION_INDEPENDENT_CODE ON)

set(_px3_hosting_definitions
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LV2=1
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
target_link_libraries(PX3HostingJuce PUBLIC juce::juce_recommended_config_flags juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
