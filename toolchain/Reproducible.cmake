# The same sources give the same executables, byte for byte, whenever and
# wherever they are built, so a player's checksum can be made again from the
# commit.
#
# ld writes the link time into the PE file header unless told not to; windres
# leaves the resource directory's time stamp at 0 by itself. Paths of the
# source and build folders are mapped away, should any reach the binary
# (__FILE__ in a message, for instance).
if(WIN32)
  add_link_options(-Wl,--no-insert-timestamp)
  add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=
                      -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
endif()
