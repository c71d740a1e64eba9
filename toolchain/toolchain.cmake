# What shapes the Windows executables' size and the C++ runtime's behaviour,
# in one room: this file, included by the top CMakeLists.txt before any
# target, and the cross file mingw-i686.cmake, which shapes the C libraries
# too (static, each function in a section of its own, collected by the
# linker, no unwind tables in C).
#
#   toolchain_runtime   (every Windows executable, through platform_win32)
#                       the runtime's own error handlers, linked as objects
#                       (runtime/, added after the warnings like every target
#                       of ours)
#   toolchain_shipping  (the programs, cmake/Program.cmake) link-time
#                       optimisation, the linker's script, stripping
#
# Each piece says why in a line; scripts/bench measures what it is worth.
# toolchain/tests checks that the replacements still take effect.

# Code of the whole build, ours and the libraries' alike.
# C++20: up to C++17 libstdc++ declares its string instantiations extern, and a static link takes each whole.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

if(NOT WIN32)
  return()
endif()

# Optimised for size: the time goes into the C libraries, which keep their own settings (scripts/build-deps-windows).
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")
add_compile_options(
  # No exceptions: a runtime error ends the process where it is raised (platform/core/src/runtime.cpp).
  $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions>
  # No RTTI: the kit knows its own gadgets (gui_gadget.cpp).
  $<$<COMPILE_LANGUAGE:CXX>:-fno-rtti>
  # No unwind tables: nothing unwinds, and an unwind entry keeps its function from the linker's collection.
  $<$<COMPILE_LANGUAGE:CXX>:-fno-asynchronous-unwind-tables>
  $<$<COMPILE_LANGUAGE:CXX>:-fno-unwind-tables>
  # One thread: function-local statics need no lock, whose guards bring the exception support back.
  $<$<COMPILE_LANGUAGE:CXX>:-fno-threadsafe-statics>
  # NOTE: mingw-w64's GCC puts zero-filled objects of -fdata-sections (mingw-i686.cmake's) into initialised data.
  $<$<COMPILE_LANGUAGE:CXX>:-fno-data-sections>
  # One body for each constructor and destructor, merged across files: -Os's cloning gives every file its own, local.
  $<$<COMPILE_LANGUAGE:CXX>:-fno-declone-ctor-dtor>)

# Every executable.
# Terminal-server aware: on a Remote Desktop Session Host the system folders stay the machine's.
add_link_options(-Wl,--tsaware)
# The whole 32-bit address space on 64-bit Windows: a large picture and its copy for drawing need room in one piece.
add_link_options(-Wl,--large-address-aware)

include(${CMAKE_CURRENT_LIST_DIR}/Reproducible.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/UnwindTables.cmake)

# Optimised across files at the programs' link: the libraries carry their intermediate code beside the machine code
# (fat objects), so every other link uses the machine code.
set(PLATFORM_LTO_COMPILE_OPTIONS -flto -ffat-lto-objects)
# NOTE: every other link is told to leave that code alone: the linker's plugin would read it there too, and its
# inline functions (link-once sections) then clash with the same functions of objects without it.
add_link_options("$<$<NOT:$<BOOL:$<TARGET_PROPERTY:PLATFORM_LTO>>>:-fno-use-linker-plugin>")

add_library(toolchain_shipping INTERFACE)
target_link_libraries(toolchain_shipping INTERFACE toolchain_runtime)
# Stripped: symbols and debug information are read by nothing at run time.
target_link_options(toolchain_shipping INTERFACE $<$<CONFIG:Release>:-s>)
# One partition, so the result depends on nothing but the sources; -fno-data-sections again, as the link compiles.
target_compile_options(toolchain_shipping INTERFACE ${PLATFORM_LTO_COMPILE_OPTIONS})
target_link_options(toolchain_shipping INTERFACE -flto -flto-partition=one -fno-data-sections)
# Unwind tables collected like every other section (UnwindTables.cmake).
target_link_options(toolchain_shipping INTERFACE "LINKER:-T,${PLATFORM_LINKER_SCRIPT}")
# A link map beside each program, which add_runtime_check reads.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/link-maps)
target_link_options(toolchain_shipping INTERFACE "LINKER:-Map=${CMAKE_BINARY_DIR}/link-maps/$<TARGET_PROPERTY:NAME>.map")

# add_runtime_check(<target>): the test "toolchain.<target>", that the program's link took none of the C++
# runtime's parts the replacements above keep out (toolchain/tests/CheckRuntime.cmake).
function(add_runtime_check target)
  add_test(NAME toolchain.${target}
           COMMAND ${CMAKE_COMMAND} -DMAP=${CMAKE_BINARY_DIR}/link-maps/${target}.map
                   -P ${PROJECT_SOURCE_DIR}/toolchain/tests/CheckRuntime.cmake)
  set_tests_properties(toolchain.${target} PROPERTIES LABELS imports)
endfunction()
