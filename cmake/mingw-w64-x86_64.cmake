# 64-bit Windows with Debian's mingw-w64 cross compilers (packages g++-mingw-w64-x86-64-posix,
# mingw-w64-tools). scripts/windows builds Qt with it and the tree through that Qt's qt-cmake.
# The -posix compilers: their threads model carries std::thread and std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(FIXUP_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${FIXUP_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FIXUP_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${FIXUP_MINGW_TRIPLET}-windres)

# Headers, libraries and packages come from the Windows side only; programs run here.
set(CMAKE_FIND_ROOT_PATH /usr/${FIXUP_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
