# PLATFORM_LINKER_SCRIPT: the linker's own script for the Windows build with
# one change, for the programs (toolchain_shipping): unwind tables
# (.eh_frame) are kept only where something refers to them, like every other
# section under --gc-sections, instead of always.
#
# Why: nothing in the programs reads them. Their C++ has no exceptions and no
# unwind tables, the C libraries have none either (toolchain/mingw-i686.cmake),
# so the unwinder is not linked (toolchain/tests checks it) and the start-up
# code has nothing to register the tables with. What is left comes from the
# C runtime and the parts of libstdc++ and libgcc that are linked, and the
# code only they refer to.
#
# NOTE: GNU ld offers no option for this: its script says KEEP for .eh_frame.
# The script is the one the linker itself prints (ld --verbose), made when
# the build folder is configured, so it always matches the installed
# linker; configuring fails if the line to change is not there.
if(WIN32)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-prog-name=ld
                  OUTPUT_VARIABLE linker OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${linker} --verbose OUTPUT_VARIABLE linker_said COMMAND_ERROR_IS_FATAL ANY)
  # The script stands between two lines of '=' characters.
  string(REGEX MATCH "\n=+\n(.*)\n=+\n" script_found "${linker_said}")
  set(script "${CMAKE_MATCH_1}")
  set(kept "KEEP(*(.eh_frame*))")
  string(FIND "${script}" "${kept}" at)
  if(NOT script_found OR at EQUAL -1)
    message(FATAL_ERROR "${linker} --verbose: no script that keeps ${kept}")
  endif()
  string(REPLACE "${kept}" "*(.eh_frame*)" script "${script}")
  set(PLATFORM_LINKER_SCRIPT ${CMAKE_BINARY_DIR}/unwind-tables-collected.x)
  file(CONFIGURE OUTPUT ${PLATFORM_LINKER_SCRIPT} CONTENT "${script}\n" @ONLY)
endif()
