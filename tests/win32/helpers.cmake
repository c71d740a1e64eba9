# Helper programs that the Win32 tests start, built beside them in bin.
add_executable(system_crash_helper WIN32 system_crash_helper.cpp)
target_link_libraries(system_crash_helper PRIVATE platform_win32)
add_dependencies(system_exception_test system_crash_helper)

add_executable(gl_capture_helper WIN32 gl_capture_helper.cpp)
target_link_libraries(gl_capture_helper PRIVATE frame_capture)
add_dependencies(gl_capture_test gl_capture_helper)

