# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (POSIX threads,
# so std::thread and std::mutex work).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZELKORA_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${ZELKORA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZELKORA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZELKORA_MINGW_TRIPLE}-windres)

# Libraries and headers come from the MinGW root only (never Linux's), tools from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${ZELKORA_MINGW_TRIPLE})
# Further prefixes of Windows libraries (GoogleTest built for Windows, ...).
list(APPEND CMAKE_FIND_ROOT_PATH ${ZELKORA_WINDOWS_PREFIX})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZELKORA_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The target's pkg-config wrapper, so that no Linux .pc file is ever taken.
set(PKG_CONFIG_EXECUTABLE ${ZELKORA_MINGW_TRIPLE}-pkg-config CACHE FILEPATH "pkg-config for the target")
