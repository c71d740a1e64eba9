# Checks a program's link map (toolchain_shipping writes it) for the parts of
# the C++ runtime that toolchain/ keeps out, each of which would show that a
# replacement no longer takes effect:
#
#   cmake -DMAP=<file.map> -P CheckRuntime.cmake
#
#   unwind-dw2.o         the unwinder (libgcc_eh.a), brought by anything
#   unwind-dw2-fde.o     compiled with exceptions (runtime/string_instances.cpp)
#   eh_personality.o     the C++ exception support, the same
#   functexcept.o        the library's helpers that throw its errors
#                        (runtime/library_errors.cpp)
#   new_op.o             operator new, which throws std::bad_alloc (the same)
#   vterminate.o         the terminate handler with its demangler
#   cp-demangle.o        (runtime/terminate_handler.cpp)
#   string-inst.o        the library's string instantiation
#   wstring-inst.o       (runtime/string_instances.cpp)
#
# and that the link collected unwind tables nothing refers to (the linker's
# script of UnwindTables.cmake): the map lists such .eh_frame sections among
# the discarded ones, where the linker's own script would keep them all.
if(NOT MAP OR NOT EXISTS "${MAP}")
  message(FATAL_ERROR "CheckRuntime.cmake: no link map ${MAP}")
endif()
file(READ "${MAP}" map)
# The map's first part says which archive member was linked, and for what;
# the next, which input sections the collection discarded.
string(FIND "${map}" "\nDiscarded input sections" end)
string(FIND "${map}" "\nMemory Configuration" discarded_end)
if(end GREATER 0 AND discarded_end GREATER end)
  math(EXPR discarded_length "${discarded_end} - ${end}")
  string(SUBSTRING "${map}" ${end} ${discarded_length} discarded)
  string(SUBSTRING "${map}" 0 ${end} map)
else()
  message(FATAL_ERROR "${MAP}: not a link map of GNU ld (no discarded input sections)")
endif()
string(FIND "${discarded}" "\n .eh_frame " collected)
if(collected EQUAL -1)
  message(FATAL_ERROR "${MAP}: no unwind table was collected: the link kept every .eh_frame section "
                      "(is toolchain_shipping's linker script used?)")
endif()
set(found)
foreach(member IN ITEMS "(unwind-dw2.o)" "(unwind-dw2-fde.o)" "(eh_personality.o)" "(functexcept.o)" "(new_op.o)" "(vterminate.o)"
                        "(cp-demangle.o)" "(string-inst.o)" "(wstring-inst.o)")
  string(FIND "${map}" "${member}" at)
  if(NOT at EQUAL -1)
    list(APPEND found "${member}")
  endif()
endforeach()
if(found)
  list(JOIN found ", " found)
  message(FATAL_ERROR "${MAP}: the link took ${found} from the C++ runtime (see toolchain/toolchain.cmake)")
endif()
message(STATUS "${MAP}: none of the C++ runtime's exception support, throwing helpers or demangler")
