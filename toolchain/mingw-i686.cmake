# Cross-compiling for 32-bit Windows with Debian's mingw-w64 (win32 thread
# model, so no libwinpthread is needed at run time).
#
# Everything the executables need from the compiler is linked in statically:
# the only DLLs they import are the ones that come with Windows
# (cmake/ImportCheck.cmake checks that). The tests run under Wine through
# scripts/wine-run.
#
# Of what shapes the executables, this file holds what the C libraries need
# as well: scripts/build-deps-windows builds them with this file alone. The
# rest, for our code and the programs' link, is in toolchain.cmake.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 6.1)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-win32)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-win32)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

# The cross-built libpng and libjpeg (scripts/build-deps-windows). The
# environment wins so that the dependency build itself and try_compile
# projects (which see this file but not our cache) agree on it.
if(DEFINED ENV{CORVANE_DEPS_PREFIX})
  set(CORVANE_DEPS_PREFIX $ENV{CORVANE_DEPS_PREFIX})
else()
  get_filename_component(CORVANE_DEPS_PREFIX ${CMAKE_CURRENT_LIST_DIR}/../build/deps-i686 ABSOLUTE)
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET} ${CORVANE_DEPS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static archives first, so find_library() never settles for an import
# library such as libz.dll.a.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a .lib .dll.a)

# -static keeps libgcc, libstdc++ and the rest out of the import table;
# ASLR (--dynamicbase, which also keeps the .reloc section) and DEP
# (--nxcompat) are what Windows expects of a current executable.
#
# Each function and each object in a section of its own, and the linker
# drops the sections nothing reaches (--gc-sections): the dependencies
# (built with this file too) bring whole libraries of which the programs call
# a few entry points.
# NOTE: the linker keeps every .eh_frame section (KEEP in its default
# script), and a function's unwind entry refers to it, so a function that has
# one is never dropped. C code gets none: no exception passes through the C
# libraries (their errors return to the loaders by longjmp), and without
# unwind tables the collection reaches their unused parts.
set(CMAKE_C_FLAGS_INIT "-ffunction-sections -fdata-sections -fno-asynchronous-unwind-tables -fno-unwind-tables")
set(CMAKE_CXX_FLAGS_INIT "-ffunction-sections -fdata-sections")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--dynamicbase -Wl,--nxcompat -Wl,--gc-sections")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -Wl,--dynamicbase -Wl,--nxcompat")

get_filename_component(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run ABSOLUTE)
