# Makes a delay-import library for one DLL of Windows (see DelayImport.cmake):
#
#   cmake -DDLL=opengl32 -DIMPORT_LIBRARY=<libopengl32.a> -DNM=<nm> -DDLLTOOL=<dlltool>
#         -DOUT_DIR=<folder> -P MakeDelayImport.cmake
#
# writes <folder>/<dll>.def (every function the import library imports, as
# name@bytes) and <folder>/lib<dll>_delay.a.
foreach(variable DLL IMPORT_LIBRARY NM DLLTOOL OUT_DIR)
  if(NOT ${variable})
    message(FATAL_ERROR "MakeDelayImport.cmake: ${variable} is not set")
  endif()
endforeach()

execute_process(COMMAND ${NM} -g ${IMPORT_LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not read ${IMPORT_LIBRARY}")
endif()
# On i386 the import slot of function f is __imp__f (or __imp__f@n for
# stdcall), an "I" symbol.
string(REGEX MATCHALL "[ \t]I __imp__[^\r\n]+" slots "${symbols}")
set(exports)
foreach(slot IN LISTS slots)
  string(REGEX REPLACE "^[ \t]I __imp__" "" export "${slot}")
  list(APPEND exports "${export}")
endforeach()
list(REMOVE_DUPLICATES exports)
list(SORT exports)
if(NOT exports)
  message(FATAL_ERROR "${IMPORT_LIBRARY} names no function")
endif()

set(def "LIBRARY ${DLL}.dll\nEXPORTS\n")
foreach(export IN LISTS exports)
  string(APPEND def "  ${export}\n")
endforeach()
file(MAKE_DIRECTORY ${OUT_DIR})
file(WRITE ${OUT_DIR}/${DLL}.def "${def}")

# --kill-at: the DLL exports the plain names, without @n. A fixed temporary
# prefix and --deterministic-libraries keep the library the same bytes from
# one build to the next.
set(library ${OUT_DIR}/lib${DLL}_delay.a)
file(REMOVE ${library})
execute_process(
  COMMAND ${DLLTOOL} --machine i386 --kill-at --deterministic-libraries --temp-prefix ${DLL}_delay
          --input-def ${OUT_DIR}/${DLL}.def --dllname ${DLL}.dll --output-delaylib ${library}
  WORKING_DIRECTORY ${OUT_DIR}
  RESULT_VARIABLE failed)
if(failed OR NOT EXISTS ${library})
  message(FATAL_ERROR "${DLLTOOL} could not make ${library}")
endif()
