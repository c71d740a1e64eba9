# libpng, zlib and libjpeg, found as the imported targets PNG::PNG,
# ZLIB::ZLIB and JPEG::JPEG.
#   native:  Debian's -dev packages.
#   windows: zlib from libz-mingw-w64-dev (static); libpng and libjpeg-turbo
#            cross-built from Debian's source packages into DEPS_PREFIX by
#            scripts/build-deps-windows.
if(WIN32)
  set(DEPS_PREFIX ${CMAKE_SOURCE_DIR}/build/deps-i686 CACHE PATH "Cross-built dependencies")
  list(PREPEND CMAKE_PREFIX_PATH ${DEPS_PREFIX})
  set(ZLIB_USE_STATIC_LIBS ON)
endif()
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
