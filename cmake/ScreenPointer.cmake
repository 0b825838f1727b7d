# Moves and clicks the X server's real pointer and reads back its screen, for tests and benchmarks
# of windows under Xvfb.
find_package(X11 REQUIRED)
add_library(px3_screen_pointer STATIC "${PROJECT_SOURCE_DIR}/tests/support/ScreenPointer.cpp"
                                       "${PROJECT_SOURCE_DIR}/tests/support/ScreenPixels.cpp")
target_include_directories(px3_screen_pointer PUBLIC "${PROJECT_SOURCE_DIR}/tests/support")
target_link_libraries(px3_screen_pointer PUBLIC X11::X11 X11::Xtst)
