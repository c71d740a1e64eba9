# Writes the exports of a stand-in DLL, made from a .def file of
# cmake/DelayImport.cmake (one "name@bytes" per line):
#
#   cmake -DDEF=<dll>.def -DOUTPUT=<file.c> -P MakePlantedDll.cmake
#
# Each export is a stdcall function taking as many bytes of arguments as the
# real one (a by-value block of that size), so that the name and the stack
# both come out right, and returning 0. With --kill-at the DLL exports the
# plain names, as the system's DLL does.
file(STRINGS ${DEF} lines REGEX "^  ")
set(sizes)
set(functions)
foreach(line IN LISTS lines)
  string(STRIP "${line}" export)
  if(export MATCHES "^([A-Za-z_][A-Za-z0-9_]*)@([0-9]+)$")
    set(name ${CMAKE_MATCH_1})
    set(bytes ${CMAKE_MATCH_2})
    if(bytes EQUAL 0)
      string(APPEND functions "__declspec(dllexport) int __stdcall ${name}(void) { return 0; }\n")
    else()
      list(APPEND sizes ${bytes})
      string(APPEND functions
             "__declspec(dllexport) int __stdcall ${name}(struct args_${bytes} args) { (void)args; return 0; }\n")
    endif()
  elseif(export MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    string(APPEND functions "__declspec(dllexport) int ${export}(void) { return 0; }\n")
  else()
    message(FATAL_ERROR "${DEF}: cannot stand in for the export '${export}'")
  endif()
endforeach()
list(REMOVE_DUPLICATES sizes)

set(source "/* Made from ${DEF} by MakePlantedDll.cmake. No headers: the system's\n   declarations of these names would not match. */\n")
foreach(bytes IN LISTS sizes)
  string(APPEND source "struct args_${bytes} { char bytes[${bytes}]; };\n")
endforeach()
string(APPEND source "${functions}")
file(WRITE ${OUTPUT}.new "${source}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
