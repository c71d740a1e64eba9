# embed_file(<target> <NAME> <file> <symbol>)
#
# Compiles <file> into <target> as constant data, with a header
# "<symbol>.h" that declares
#   extern const unsigned char <symbol>[];
#   extern const unsigned long <symbol>_size;
# The program registers the block at start-up with IncbinAdd("<NAME>", ...).
# The bytes become an ordinary array in the executable's read-only data, so
# nothing is unpacked or copied at run time.
set(EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedFile.cmake)

function(embed_file target name file symbol)
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/embedded)
  set(source ${out_dir}/${symbol}.cpp)
  set(header ${out_dir}/${symbol}.h)
  add_custom_command(
    OUTPUT ${source} ${header}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DSYMBOL=${symbol} -DNAME=${name}
            -DSOURCE=${source} -DHEADER=${header} -P ${EMBED_SCRIPT}
    DEPENDS ${file} ${EMBED_SCRIPT}
    COMMENT "Embedding ${name}"
    VERBATIM)
  target_sources(${target} PRIVATE ${source} ${header})
  target_include_directories(${target} PRIVATE ${out_dir})
endfunction()
