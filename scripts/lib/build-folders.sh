# Sourced by the scripts: where the builds are. The folders are written down
# once, as the presets' binaryDir in CMakePresets.json; these read them back
# through CMake (cmake/PresetBinaryDir.cmake), so no other tool is needed.
#
#   preset_binary_dir <preset>   the preset's build folder, e.g. <repository>/build/windows
#   windows_bin_dir              where the windows build puts every executable
#
# Needs root (the repository's root folder) set by the caller.

preset_binary_dir() {
  cmake -DPRESET="$1" -DSOURCE_DIR="$root" -P "$root/cmake/PresetBinaryDir.cmake"
}

# The top-level CMakeLists.txt sends every executable to <build folder>/bin.
windows_bin_dir() {
  local dir
  dir=$(preset_binary_dir windows) || return 1
  echo "$dir/bin"
}
