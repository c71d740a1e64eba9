# Prints the binary folder of a configure preset, as CMake itself would
# choose it from CMakePresets.json: the preset's own binaryDir or the one it
# inherits, with the source-folder and preset-name macros expanded.
#
#   cmake -DPRESET=windows -DSOURCE_DIR=<repository> -P cmake/PresetBinaryDir.cmake
#
# Scripts read it through scripts/lib/build-folders.sh, so the folder is
# written down once, in the presets, and nothing but CMake is needed to read it.
cmake_minimum_required(VERSION 3.25)

if(NOT PRESET OR NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DPRESET=<name> -DSOURCE_DIR=<folder> -P PresetBinaryDir.cmake")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
file(READ "${SOURCE_DIR}/CMakePresets.json" presets_json)
string(JSON preset_count LENGTH "${presets_json}" configurePresets)

# find_preset(<name> <out>): the preset's index in configurePresets.
function(find_preset name out)
  math(EXPR last "${preset_count} - 1")
  foreach(i RANGE ${last})
    string(JSON candidate GET "${presets_json}" configurePresets ${i} name)
    if(candidate STREQUAL name)
      set(${out} ${i} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "CMakePresets.json has no configure preset '${name}'")
endfunction()

# binary_dir_of(<name> <out>): binaryDir of the preset, else of the first of
# its parents (in the order "inherits" lists them) that has one.
function(binary_dir_of name out)
  find_preset(${name} index)
  string(JSON dir ERROR_VARIABLE missing GET "${presets_json}" configurePresets ${index} binaryDir)
  if(NOT missing)
    set(${out} "${dir}" PARENT_SCOPE)
    return()
  endif()
  set(${out} "" PARENT_SCOPE)
  string(JSON inherits_type ERROR_VARIABLE no_parents TYPE "${presets_json}" configurePresets ${index} inherits)
  if(no_parents)
    return()
  endif()
  if(inherits_type STREQUAL "STRING")
    string(JSON parent GET "${presets_json}" configurePresets ${index} inherits)
    set(parents ${parent})
  else()
    string(JSON parent_count LENGTH "${presets_json}" configurePresets ${index} inherits)
    set(parents)
    math(EXPR last "${parent_count} - 1")
    foreach(i RANGE ${last})
      string(JSON parent GET "${presets_json}" configurePresets ${index} inherits ${i})
      list(APPEND parents ${parent})
    endforeach()
  endif()
  foreach(parent IN LISTS parents)
    binary_dir_of(${parent} dir)
    if(NOT dir STREQUAL "")
      set(${out} "${dir}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

binary_dir_of(${PRESET} binary_dir)
if(binary_dir STREQUAL "")
  message(FATAL_ERROR "configure preset '${PRESET}' names no binaryDir, nor does any preset it inherits")
endif()

get_filename_component(source_dir_name "${SOURCE_DIR}" NAME)
get_filename_component(source_parent_dir "${SOURCE_DIR}" DIRECTORY)
string(REPLACE "\${sourceDir}" "${SOURCE_DIR}" binary_dir "${binary_dir}")
string(REPLACE "\${sourceParentDir}" "${source_parent_dir}" binary_dir "${binary_dir}")
string(REPLACE "\${sourceDirName}" "${source_dir_name}" binary_dir "${binary_dir}")
string(REPLACE "\${presetName}" "${PRESET}" binary_dir "${binary_dir}")
if(binary_dir MATCHES "\\$")
  message(FATAL_ERROR "binaryDir '${binary_dir}' of preset '${PRESET}' uses a macro this script does not expand")
endif()
# A relative binaryDir is relative to the source folder.
get_filename_component(binary_dir "${binary_dir}" ABSOLUTE BASE_DIR "${SOURCE_DIR}")
execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${binary_dir}")
