# Writes a C++ source whose function returns a file's bytes, so that web
# pages are edited as ordinary files and still travel inside the binary.
#   cmake -DINPUT=<file> -DOUTPUT=<source.cpp> -DHEADER=<header> -DFUNCTION=<namespace::name> -P embed_file.cmake
# A line "<!-- include <name> -->" of the input is replaced by the file <name>
# beside it, so pages share their style and parts without a request more.
file(READ ${INPUT} text)
get_filename_component(folder ${INPUT} DIRECTORY)
string(REGEX MATCHALL "<!-- include [A-Za-z0-9_.-]+ -->\n" includes "${text}")
list(REMOVE_DUPLICATES includes)
foreach(line IN LISTS includes)
  string(REGEX REPLACE "<!-- include ([A-Za-z0-9_.-]+) -->\n" "\\1" name "${line}")
  file(READ ${folder}/${name} part)
  string(REPLACE "${line}" "${part}" text "${text}")
endforeach()
file(WRITE ${OUTPUT}.page "${text}")
file(READ ${OUTPUT}.page hex HEX)
file(REMOVE ${OUTPUT}.page)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX MATCH "^(.*)::([^:]+)$" _ ${FUNCTION})
set(space ${CMAKE_MATCH_1})
set(name ${CMAKE_MATCH_2})
file(WRITE ${OUTPUT}.new "// Generated from ${INPUT} by cmake/embed_file.cmake; edit that file instead.
#include \"${HEADER}\"

namespace ${space} {

std::string_view ${name}() {
    static constexpr unsigned char bytes[${size} + 1] = {
    ${bytes}0};
    return {reinterpret_cast<const char*>(bytes), ${size}};
}

}  // namespace ${space}
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
