# Helper programs that the Win32 tests start, built beside them in bin.
add_executable(system_crash_helper WIN32 system_crash_helper.cpp)
target_link_libraries(system_crash_helper PRIVATE platform_win32)
add_dependencies(system_exception_test system_crash_helper)
add_executable(start_crash_helper WIN32 start_crash_helper.cpp)
target_link_libraries(start_crash_helper PRIVATE platform_win32)
add_dependencies(system_exception_test start_crash_helper)

# The crash helper also delay-loads a DLL that is nowhere and a function
# that kernel32 does not have, through delay-import libraries made here as
# cmake/DelayImport.cmake makes those of the programs.
set(absent_imports)
foreach(absent absent_dll absent_function)
  set(library ${CMAKE_CURRENT_BINARY_DIR}/lib${absent}_delay.a)
  add_custom_command(
    OUTPUT ${library}
    COMMAND ${CMAKE_DLLTOOL} --machine i386 --kill-at --deterministic-libraries --temp-prefix ${absent}_delay
            --input-def ${CMAKE_CURRENT_SOURCE_DIR}/${absent}.def --output-delaylib ${library}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${absent}.def
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    COMMENT "Making the delay-import library ${absent}"
    VERBATIM)
  list(APPEND absent_imports ${library})
endforeach()
add_custom_target(absent_delay_imports DEPENDS ${absent_imports})
add_dependencies(system_crash_helper absent_delay_imports)
target_link_libraries(system_crash_helper PRIVATE ${absent_imports})

add_executable(gl_capture_helper WIN32 gl_capture_helper.cpp)
target_link_libraries(gl_capture_helper PRIVATE frame_capture platform_win32_internals testkit)
add_dependencies(gl_capture_test gl_capture_helper)

# Its constructor makes first calls of the delay-loaded DLLs before any
# static object of default priority is made.
add_executable(early_first_call_helper WIN32 early_first_call_helper.cpp)
target_link_libraries(early_first_call_helper PRIVATE platform_win32)
add_dependencies(delay_load_test early_first_call_helper)

add_executable(no_tls_slot_helper WIN32 no_tls_slot_helper.cpp)
target_link_libraries(no_tls_slot_helper PRIVATE platform_win32)
add_dependencies(message_pump_slot_test no_tls_slot_helper)
