# The Windows installer (packaging/windows/installer.nsi), made with Debian's NSIS from the built
# VST3 bundle and standalone app. Part of the default build: scripts/build-windows.sh leaves it in
# the build folder, and the Windows tests install and remove it under Wine.
find_program(PX3_MAKENSIS makensis REQUIRED)

get_target_property(PX3_VST3_BUNDLE PellaroPX3Control_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
set(PX3_INSTALLER "${CMAKE_BINARY_DIR}/Pellaro-PX3-Control-${PROJECT_VERSION}-Setup.exe")

add_custom_command(OUTPUT "${PX3_INSTALLER}"
    COMMAND "${PX3_MAKENSIS}" -V2 -NOCD
            "-DVERSION=${PROJECT_VERSION}"
            "-DVST3_BUNDLE=${PX3_VST3_BUNDLE}"
            "-DSTANDALONE=$<TARGET_FILE:PellaroPX3Control_Standalone>"
            "-DLICENSE_FILE=${PROJECT_SOURCE_DIR}/LICENSE"
            "-DOUTFILE=${PX3_INSTALLER}"
            "${PROJECT_SOURCE_DIR}/packaging/windows/installer.nsi"
    DEPENDS PellaroPX3Control_VST3 PellaroPX3Control_Standalone
            "${PROJECT_SOURCE_DIR}/packaging/windows/installer.nsi"
    COMMENT "Making the Windows installer"
    VERBATIM)
add_custom_target(PellaroPX3Control_Installer ALL DEPENDS "${PX3_INSTALLER}")
