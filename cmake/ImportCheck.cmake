# add_import_check(<target> [GUI])
#
# Adds the test "imports.<target>": the built executable must be a PE32 i386
# image whose import table names only Windows' known DLLs, whose
# delay-loaded DLLs (cmake/DelayImport.cmake) come with Windows, with ASLR
# and DEP on, large-address-aware (and, with GUI, the Windows GUI subsystem).
# It runs scripts/check-imports on the build host, not under the emulator: a
# test whose command is a script rather than a target is never handed to the
# emulator.
set(IMPORT_CHECK_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/../scripts/check-imports)
get_filename_component(IMPORT_CHECK_SCRIPT ${IMPORT_CHECK_SCRIPT} ABSOLUTE)

function(add_import_check target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "GUI" "" "")
  if(NOT WIN32)
    return()
  endif()
  set(options)
  if(arg_GUI)
    set(options --gui)
  endif()
  find_program(IMPORT_CHECK_OBJDUMP NAMES i686-w64-mingw32-objdump REQUIRED)
  add_test(NAME imports.${target}
           COMMAND ${CMAKE_COMMAND} -E env OBJDUMP=${IMPORT_CHECK_OBJDUMP}
                   ${IMPORT_CHECK_SCRIPT} ${options} $<TARGET_FILE:${target}>)
  set_tests_properties(imports.${target} PROPERTIES LABELS imports)
endfunction()
