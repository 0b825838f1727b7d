# The Debian package (scripts/package.sh builds it with CPack): the VST3 in the folder every host
# searches for every user, the standalone app on the desktop's menu, the unit emulator, and the
# udev rules that let users open USB units. The LV2 is left out, as scripts/build-and-run.sh leaves
# it out by default: hosts that prefer an LV2 would pick it, and Ardour 7 shows its controls at 0
# (README, "Which format in which host"). Installing builds nothing: the package script
# builds the targets below first, and `cpack` alone only packs them.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

get_target_property(PX3_VST3_BUNDLE PellaroPX3Control_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
install(DIRECTORY "${PX3_VST3_BUNDLE}" DESTINATION lib/vst3 USE_SOURCE_PERMISSIONS)

install(PROGRAMS "$<TARGET_FILE:PellaroPX3Control_Standalone>" DESTINATION bin RENAME pellaro-px3-control)
if(TARGET px3-unit-emulator)
    install(TARGETS px3-unit-emulator RUNTIME DESTINATION bin)
endif()

install(FILES "${CMAKE_CURRENT_SOURCE_DIR}/packaging/pellaro-px3-control.desktop" DESTINATION share/applications)
# The licences go with every copy.
install(FILES "${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian/copyright" DESTINATION share/doc/pellaro-px3-control)

# The icon is the wordmark of the plug-in's artwork on the window's background.
file(READ "${CMAKE_CURRENT_SOURCE_DIR}/resources/logo.svg" PX3_LOGO)
string(REGEX MATCHALL "<path[^>]*/>" PX3_LOGO_PATHS "${PX3_LOGO}")
list(JOIN PX3_LOGO_PATHS "\n    " PX3_LOGO_PATHS)
configure_file("${CMAKE_CURRENT_SOURCE_DIR}/packaging/icon.svg.in" "${CMAKE_CURRENT_BINARY_DIR}/pellaro-px3-control.svg" @ONLY)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/pellaro-px3-control.svg" DESTINATION share/icons/hicolor/scalable/apps)

# Whatever rules packaging/udev/ holds; the package has none while it holds none.
file(GLOB PX3_UDEV_RULES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/packaging/udev/*.rules")
if(PX3_UDEV_RULES)
    install(FILES ${PX3_UDEV_RULES} DESTINATION lib/udev/rules.d)
endif()

# Debian ships binaries without their symbol tables. CMake strips only what install(TARGETS) puts
# in place, not the bundles and the renamed app, which are installed as files.
install(CODE "set(PX3_STRIP \"${CMAKE_STRIP}\")")
install(CODE [[
    if(CMAKE_INSTALL_DO_STRIP)
        set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
        file(GLOB_RECURSE binaries "${root}/lib/vst3/*.so")
        foreach(binary IN LISTS binaries ITEMS "${root}/bin/pellaro-px3-control")
            execute_process(COMMAND "${PX3_STRIP}" --strip-unneeded "${binary}" COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()
]])

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pellaro-px3-control)
set(CPACK_PACKAGE_VENDOR "Velmora Audio")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "Velmora Audio <support@velmora-audio.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "remote control and recall of the Velmora Audio Pellaro PX3")
set(CPACK_PACKAGE_DESCRIPTION
    "VST3 plug-in, and a standalone app, that drive the Pellaro PX3, an\n"
    "external two-channel analogue processor, over USB or the network. Every\n"
    "front-panel control of the unit is a host parameter, so a host automates the\n"
    "unit and recalls its settings with the project. The plug-in processes no audio.\n"
    "Also holds px3-unit-emulator, which plays a unit on the network for trying the\n"
    "plug-in without one.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.velmora-audio.com")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# JUCE opens the X11 libraries at run time, where dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6, libxcursor1, libxinerama1, libxrandr2, libxrender1")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian/postinst"
    "${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
