# Writes a C++ source that holds the bytes of one file as a constant array, for qingli_embed_asset().
# Run as: cmake -DINPUT=<file> -DOUTPUT=<source.cpp> -DFUNCTION=<name> -DNAME=<file name> -P EmbedAsset.cmake
foreach(variable INPUT OUTPUT FUNCTION NAME)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "EmbedAsset.cmake: ${variable} is not set")
  endif()
endforeach()
if(NOT FUNCTION MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
  message(FATAL_ERROR "EmbedAsset.cmake: '${FUNCTION}' is not a C++ function name")
endif()

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
if(size EQUAL 0)
  message(FATAL_ERROR "EmbedAsset.cmake: ${INPUT} is empty; an asset needs at least one byte")
endif()

# Sixteen bytes a line: "0x12, 0x34, ...". CMake's regular expressions have no {n}, so the line's 32 hex
# digits are spelled out.
string(REPEAT "." 32 line)
string(REGEX REPLACE "(${line})" "\\1\n" hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " bytes "${hex}")
string(REGEX REPLACE "[ \n]+$" "" bytes "${bytes}")
string(REPLACE ", \n" ",\n    " bytes "${bytes}")

file(WRITE "${OUTPUT}" "// Generated from ${NAME} (${size} bytes) by EmbedAsset.cmake; do not edit.
#include \"assets/Assets.h\"

namespace qingli::assets {
namespace {

constexpr unsigned char kBytes[${size}] = {
    ${bytes}
};

}  // namespace

std::span<const std::uint8_t> ${FUNCTION}() { return {kBytes, sizeof kBytes}; }

}  // namespace qingli::assets
")
