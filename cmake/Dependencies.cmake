# libpng, zlib and libjpeg, found as the imported targets PNG::PNG,
# ZLIB::ZLIB and JPEG::JPEG.
#   native:  Debian's -dev packages.
#   windows: zlib, libpng and libjpeg-turbo cross-built from Debian's
#            source packages into DEPS_PREFIX by scripts/build-deps-windows.
if(WIN32)
  # The toolchain file (toolchain/mingw-i686.cmake) knows the default prefix.
  if(NOT CORVANE_DEPS_PREFIX)
    set(CORVANE_DEPS_PREFIX ${CMAKE_SOURCE_DIR}/build/deps-i686)
  endif()
  set(DEPS_PREFIX ${CORVANE_DEPS_PREFIX} CACHE PATH "Cross-built dependencies")
  set(MINGW_SYSROOT /usr/i686-w64-mingw32 CACHE PATH "mingw-w64 system root")

  if(NOT EXISTS ${DEPS_PREFIX}/lib/libz.a OR NOT EXISTS ${DEPS_PREFIX}/lib/libpng16.a
     OR NOT EXISTS ${DEPS_PREFIX}/lib/libjpeg.a)
    message(FATAL_ERROR "zlib/libpng/libjpeg for Windows not found in ${DEPS_PREFIX}; run scripts/build-deps-windows")
  endif()

  # Only the static archives will do: an executable that imports zlib1.dll
  # or libpng16.dll would not start on a machine without them. So the
  # archives are named outright instead of left to find_package(), which
  # would take libz.dll.a.
  # static_dependency(<target> <archive> <header> <dir>...)
  # Looked up at every configure (NO_CACHE), so a build folder follows the
  # archive when it moves (zlib came from the system root before).
  function(static_dependency target archive header)
    string(MAKE_C_IDENTIFIER ${target} id)
    find_library(${id}_archive NAMES ${archive} PATHS ${ARGN} PATH_SUFFIXES lib
                 NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH NO_CACHE)
    find_path(${id}_include_dir NAMES ${header} PATHS ${ARGN} PATH_SUFFIXES include
              NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH NO_CACHE)
    if(NOT ${id}_archive OR NOT ${id}_include_dir)
      message(FATAL_ERROR "${archive} / ${header} not found in ${ARGN}")
    endif()
    add_library(${target} STATIC IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES
      IMPORTED_LOCATION ${${id}_archive}
      INTERFACE_INCLUDE_DIRECTORIES ${${id}_include_dir})
  endfunction()

  static_dependency(ZLIB::ZLIB libz.a zlib.h ${DEPS_PREFIX})
  static_dependency(PNG::PNG libpng16.a png.h ${DEPS_PREFIX})
  static_dependency(JPEG::JPEG libjpeg.a jpeglib.h ${DEPS_PREFIX})
  set_target_properties(PNG::PNG PROPERTIES INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)

  set(ZLIB_FOUND TRUE)
  set(PNG_FOUND TRUE)
  set(JPEG_FOUND TRUE)
else()
  find_package(ZLIB REQUIRED)
  find_package(PNG REQUIRED)
  find_package(JPEG REQUIRED)
endif()
