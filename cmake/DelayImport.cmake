# add_delay_import(<name> <dll>...)
#
# Makes the interface target <name>: linking it imports each <dll> (a DLL of
# Windows, by its base name such as opengl32) on first use instead of at
# start-up, through a delay-import library that dlltool makes from the
# export names of mingw-w64's import library for that DLL.
#
# Why: Windows looks for a DLL that is not one of its "known DLLs" in the
# executable's own folder first, so one left beside the program (in a
# Downloads folder, say) would be loaded instead of the system's. A DLL that
# is loaded late is loaded after the program has restricted the search to the
# system folder (platform/win32/dll_search.h); its first call goes through
# mingw-w64's __delayLoadHelper2.
#
# Code that calls such a DLL must not declare its functions dllimport: a call
# through __imp_<function> bypasses the delay stub, and ld then drops the stub
# so the call jumps to 0. The target carries the definitions that turn
# dllimport off for the DLLs this project delay-loads (see below); every
# source that includes the DLL's header must be compiled with them.
#
# Also writes <binary dir>/delay-import/<dll>.def, the exports the library
# knows (name@bytes), for anything that wants to stand in for the DLL.
set(DELAY_IMPORT_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/MakeDelayImport.cmake)

function(add_delay_import name)
  set(out_dir ${CMAKE_BINARY_DIR}/delay-import)
  set(libraries)
  foreach(dll IN LISTS ARGN)
    find_file(DELAY_IMPORT_${dll}_FROM NAMES lib${dll}.a PATHS ${MINGW_SYSROOT}/lib
              NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    set(library ${out_dir}/lib${dll}_delay.a)
    add_custom_command(
      OUTPUT ${library} ${out_dir}/${dll}.def
      COMMAND ${CMAKE_COMMAND} -DDLL=${dll} -DIMPORT_LIBRARY=${DELAY_IMPORT_${dll}_FROM}
              -DNM=${CMAKE_NM} -DDLLTOOL=${CMAKE_DLLTOOL} -DOUT_DIR=${out_dir} -P ${DELAY_IMPORT_SCRIPT}
      DEPENDS ${DELAY_IMPORT_${dll}_FROM} ${DELAY_IMPORT_SCRIPT}
      COMMENT "Making the delay-import library of ${dll}.dll"
      VERBATIM)
    list(APPEND libraries ${library})
  endforeach()
  add_custom_target(${name}_libraries DEPENDS ${libraries})
  add_library(${name} INTERFACE)
  add_dependencies(${name} ${name}_libraries)
  target_link_libraries(${name} INTERFACE ${libraries})
  # NOTE: wingdi.h declares the wgl functions of opengl32 with the gdi32
  # functions, and GL/gl.h takes wingdi.h's WINGDIAPI: _GDI32_ turns it off
  # for both (gdi32's own calls then go through their import thunks).
  # commctrl.h's WINCOMMCTRLAPI is only defined when it is not yet.
  if(opengl32 IN_LIST ARGN)
    target_compile_definitions(${name} INTERFACE _GDI32_)
  endif()
  if(comctl32 IN_LIST ARGN)
    target_compile_definitions(${name} INTERFACE WINCOMMCTRLAPI=)
  endif()
endfunction()
