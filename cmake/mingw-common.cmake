# Shared part of the two mingw-w64 toolchains. The posix thread model's compilers are used so that
# std::mutex and friends exist; winpthread is linked statically with the rest.
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)
# libpng and libjpeg are cross-built per target into this cache (scripts/build-deps.sh).
if(NOT DEFINED MT_DEPS_ROOT)
  if(DEFINED ENV{MT_DEPS_ROOT})
    set(MT_DEPS_ROOT $ENV{MT_DEPS_ROOT})
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(MT_DEPS_ROOT $ENV{XDG_CACHE_HOME}/motongxuan/deps)
  else()
    set(MT_DEPS_ROOT $ENV{HOME}/.cache/motongxuan/deps)
  endif()
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE} ${MT_DEPS_ROOT}/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# libz-mingw-w64-dev also ships an import library (libz.dll.a); take the static one.
set(ZLIB_USE_STATIC_LIBS ON)
