# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (the posix-threads variant, whose
# libstdc++ has std::thread and std::mutex). Everything is linked statically, so the binaries
# import only Windows' own DLLs and need no MinGW runtime beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PX3_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PX3_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PX3_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${PX3_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PX3_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
