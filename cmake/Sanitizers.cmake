# PX3_SANITIZERS applies to every target, JUCE included, so that a plug-in bundle built here
# can be loaded by a host test built with the same runtime.
if(PX3_SANITIZERS)
    set(_px3_san_flags -fsanitize=${PX3_SANITIZERS} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_compile_options(${_px3_san_flags})
    if(PX3_SANITIZERS MATCHES "thread")
        # Tests that time a round trip against a fixed window skip that check under its slowdown.
        add_compile_definitions(PX3_THREAD_SANITIZER=1)
    endif()
    add_link_options(${_px3_san_flags})
endif()

if(PX3_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "The fuzz targets need clang")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
