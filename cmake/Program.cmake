# add_program(<name> SOURCES <file>... [LIBRARIES <lib>...] [SETUP <function>])
#
# One program in its three builds, from the same sources:
#   <name>        what ships: stripped in Release (symbols and debug
#                 information were over 40% of each file, and nothing at run
#                 time reads them), checked by add_import_check
#   <name>_probe  the test variant: the tests' frame capture linked in, which
#                 writes each presented back buffer to $PLATFORM_FRAME_CAPTURE
#   <name>_bench  the benchmark variant: the present stamp of bench/win32
#                 linked in, which records each present for the benchmarks
# SETUP names a function that is called with each of the three targets for
# what they need besides (embedded files, resource paths). frame_capture and
# present_stamp are made in folders read later; the generator expressions
# resolve once every folder has been read.
function(add_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SETUP" "SOURCES;LIBRARIES")
  foreach(variant "" _probe _bench)
    set(target ${name}${variant})
    add_executable(${target} WIN32 ${arg_SOURCES})
    target_link_libraries(${target} PRIVATE ${arg_LIBRARIES})
    target_link_options(${target} PRIVATE $<$<CONFIG:Release>:-s>)
    # Optimised with the platform at the link, where the build does that
    # (PLATFORM_LTO_* in the top CMakeLists.txt). NOTE: the link takes the
    # compiler's options of the sources again, and the toolchain's
    # -fdata-sections among them would put zero-filled objects back into
    # initialised data; hence -fno-data-sections there too.
    target_compile_options(${target} PRIVATE ${PLATFORM_LTO_COMPILE_OPTIONS})
    target_link_options(${target} PRIVATE ${PLATFORM_LTO_LINK_OPTIONS})
    set_property(TARGET ${target} PROPERTY PLATFORM_LTO ON)
    if(PLATFORM_LINKER_SCRIPT)
      target_link_options(${target} PRIVATE "LINKER:-T,${PLATFORM_LINKER_SCRIPT}")
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PLATFORM_LINKER_SCRIPT})
    endif()
    if(arg_SETUP)
      cmake_language(CALL ${arg_SETUP} ${target})
    endif()
  endforeach()
  target_link_libraries(${name}_probe PRIVATE $<TARGET_NAME_IF_EXISTS:frame_capture>)
  target_link_libraries(${name}_bench PRIVATE $<TARGET_NAME_IF_EXISTS:present_stamp>)
  if(COMMAND add_import_check)
    add_import_check(${name} GUI)
  endif()
endfunction()
