# Run as a script by embed_file(): writes INPUT's bytes as a C++ array.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Break the one long line every 24 bytes, to keep compilers and editors happy.
string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
file(WRITE ${SOURCE}
"// Generated from ${NAME}; do not edit.\n#include \"${SYMBOL}.h\"\n"
"alignas(16) const unsigned char ${SYMBOL}[${size} + 1] = {\n${bytes}\n0};\n"
"const unsigned long ${SYMBOL}_size = ${size};\n")
file(WRITE ${HEADER}
"// Generated: the bytes of the embedded file ${NAME}.\n#pragma once\n"
"extern const unsigned char ${SYMBOL}[];\nextern const unsigned long ${SYMBOL}_size;\n")
