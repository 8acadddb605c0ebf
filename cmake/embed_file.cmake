# Writes a C++ source whose function returns a file's bytes, so that web
# pages are edited as ordinary files and still travel inside the binary.
#   cmake -DINPUT=<file> -DOUTPUT=<source.cpp> -DHEADER=<header> -DFUNCTION=<namespace::name> -P embed_file.cmake
# A line "<!-- include <name> -->" of the input is replaced by the file <name>
# beside it, so pages share their style and parts without a request more.
# A line "<!-- catalogs <section>... -->" is replaced by those sections of
# every catalog of i18n/ beside it, as one JSON object by language:
# {"en": {"send": {...}}, "de": {...}}. A text that English has and a
# language lacks is a warning naming it (the page shows the English one).
file(READ ${INPUT} text)
get_filename_component(folder ${INPUT} DIRECTORY)
string(REGEX MATCHALL "<!-- include [A-Za-z0-9_.-]+ -->\n" includes "${text}")
list(REMOVE_DUPLICATES includes)
foreach(line IN LISTS includes)
  string(REGEX REPLACE "<!-- include ([A-Za-z0-9_.-]+) -->\n" "\\1" name "${line}")
  file(READ ${folder}/${name} part)
  string(REPLACE "${line}" "${part}" text "${text}")
endforeach()
string(REGEX MATCH "<!-- catalogs [A-Za-z ]+ -->\n" catalogs_line "${text}")
if(catalogs_line)
  string(REGEX REPLACE "<!-- catalogs ([A-Za-z ]+) -->\n" "\\1" sections "${catalogs_line}")
  separate_arguments(sections)
  file(READ ${folder}/i18n/en.json english)
  file(GLOB catalog_files ${folder}/i18n/*.json)
  set(languages "")
  foreach(catalog_file IN LISTS catalog_files)
    get_filename_component(language ${catalog_file} NAME_WE)
    file(READ ${catalog_file} catalog)
    set(picked "")
    set(missing "")
    foreach(section IN LISTS sections)
      string(JSON part ERROR_VARIABLE absent GET "${catalog}" ${section})
      if(absent)
        set(part "{}")
      endif()
      string(JSON count LENGTH "${english}" ${section})
      math(EXPR last "${count} - 1")
      foreach(index RANGE ${last})
        string(JSON key MEMBER "${english}" ${section} ${index})
        string(JSON found ERROR_VARIABLE absent GET "${part}" ${key})
        if(absent)
          list(APPEND missing ${section}.${key})
        endif()
      endforeach()
      list(APPEND picked "\"${section}\":${part}")
    endforeach()
    if(missing)
      list(JOIN missing ", " missing)
      message(WARNING "web/i18n/${language}.json has no text for: ${missing}")
    endif()
    list(JOIN picked "," picked)
    list(APPEND languages "\"${language}\":{${picked}}")
  endforeach()
  list(JOIN languages "," languages)
  string(REPLACE "${catalogs_line}" "{${languages}}\n" text "${text}")
endif()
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
