# add_program(<name> SOURCES <file>... [LIBRARIES <lib>...] [SETUP <function>])
#
# One program in its three builds, from the same sources:
#   <name>        what ships (toolchain_shipping of toolchain/), checked by
#                 add_import_check
#   <name>_probe  the test variant: the tests' frame capture and the
#                 platform's instruments linked in, which write each
#                 presented back buffer to $PLATFORM_FRAME_CAPTURE
#   <name>_bench  the benchmark variant: the present stamp of bench/win32
#                 and the instruments linked in, which record each present
#                 for the benchmarks
# SETUP names a function that is called with each of the three targets for
# what they need besides (embedded files, resource paths). frame_capture
# (testkit/), present_stamp (bench/win32/) and platform_win32_instruments
# (platform/win32/instruments/) are made before the programs (the top
# CMakeLists.txt).
function(add_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SETUP" "SOURCES;LIBRARIES")
  foreach(variant "" _probe _bench)
    set(target ${name}${variant})
    add_executable(${target} WIN32 ${arg_SOURCES})
    target_link_libraries(${target} PRIVATE ${arg_LIBRARIES})
    # What ships is shaped by the toolchain's room (toolchain/toolchain.cmake):
    # optimised at the link, stripped, its unwind tables collected.
    target_link_libraries(${target} PRIVATE toolchain_shipping)
    set_property(TARGET ${target} PROPERTY PLATFORM_LTO ON)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PLATFORM_LINKER_SCRIPT})
    if(arg_SETUP)
      cmake_language(CALL ${arg_SETUP} ${target})
    endif()
  endforeach()
  # The variants link the instruments themselves; what ships never does.
  target_link_libraries(${name}_probe PRIVATE frame_capture platform_win32_instruments)
  target_link_libraries(${name}_bench PRIVATE present_stamp platform_win32_instruments)
  if(COMMAND add_import_check)
    add_import_check(${name} GUI)
  endif()
  add_runtime_check(${name})
endfunction()
