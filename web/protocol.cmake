# The one home of what the program and the page must agree on
# (web/protocol.json), made into what each side reads. Every entry has a
# path in the file, and a name on each side made from it: design.width is
# @design.width@ in the page's scripts and style, PROTOCOL_DESIGN_WIDTH in
# the C++.
#
#   cmake -DPROTOCOL=web/protocol.json -DHEADER=PageProtocol.h -P protocol.cmake
#     writes the C++ header: each number as itself; each string as a narrow
#     literal, and with _U as a UTF-16 one (QString's); a one-character
#     string with _CHAR as a character; a string that is a JavaScript name
#     with _JS as the bare name, for code that EM_ASM turns into text.
#     Macros, not constants: QStringLiteral and EM_ASM take only literal
#     tokens, and so a name spelled here builds what it built spelled there.
#   cmake -DPROTOCOL=web/protocol.json -DSOURCES=a.js;b.css -DOUT=dir -P protocol.cmake
#     copies each source into dir with every @path@ replaced by its value.
#     A path the file does not declare, or an @group. left unclosed, stops
#     it: nothing the page ships names the protocol but through the file.
#     (@WASM_BYTES@ and the like, with no dot, are web/stamp.sh's.)
cmake_minimum_required(VERSION 3.25)
file(READ "${PROTOCOL}" json)

# Every scalar, by its dotted path; the notes are for people.
set(paths "")
function(protocol_walk)
  string(JSON type TYPE "${json}" ${ARGN})
  list(JOIN ARGN "." path)
  if(type STREQUAL "OBJECT")
    string(JSON count LENGTH "${json}" ${ARGN})
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON key MEMBER "${json}" ${ARGN} ${i})
      if(NOT key MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
        message(FATAL_ERROR "${PROTOCOL}: ${path}: \"${key}\" cannot be a name on both sides")
      endif()
      protocol_walk(${ARGN} ${key})
    endforeach()
  elseif(type STREQUAL "STRING" OR type STREQUAL "NUMBER")
    string(JSON value GET "${json}" ${ARGN})
    # Written as they are into C++ literals and the page's code.
    if(value MATCHES "[\"\\\\@;\n]")
      message(FATAL_ERROR "${PROTOCOL}: ${path}: \"${value}\" holds a character neither side may take as it is")
    endif()
    set_property(GLOBAL APPEND PROPERTY protocol_paths "${path}")
    set_property(GLOBAL PROPERTY "protocol_value:${path}" "${value}")
    set_property(GLOBAL PROPERTY "protocol_type:${path}" "${type}")
  else()
    message(FATAL_ERROR "${PROTOCOL}: ${path}: a ${type}, where only objects, strings and numbers are declared")
  endif()
endfunction()
string(JSON groups LENGTH "${json}")
math(EXPR last "${groups} - 1")
set(group_names "")
foreach(i RANGE ${last})
  string(JSON group MEMBER "${json}" ${i})
  if(NOT group STREQUAL "notes")
    list(APPEND group_names "${group}")
    protocol_walk(${group})
  endif()
endforeach()
get_property(paths GLOBAL PROPERTY protocol_paths)

if(DEFINED HEADER)
  set(names "")
  set(text "// Made from web/protocol.json by web/protocol.cmake: what the program and\n// the page agree on.\n#pragma once\n")
  foreach(path IN LISTS paths)
    get_property(value GLOBAL PROPERTY "protocol_value:${path}")
    get_property(type GLOBAL PROPERTY "protocol_type:${path}")
    string(REGEX REPLACE "([a-z0-9])([A-Z])" "\\1_\\2" name "${path}")
    string(REPLACE "." "_" name "${name}")
    string(TOUPPER "PROTOCOL_${name}" name)
    if(name IN_LIST names)
      message(FATAL_ERROR "${PROTOCOL}: ${path} makes ${name} a second time")
    endif()
    list(APPEND names ${name})
    if(type STREQUAL "NUMBER")
      string(APPEND text "#define ${name} ${value}\n")
      continue()
    endif()
    string(APPEND text "#define ${name} \"${value}\"\n#define ${name}_U u\"${value}\"\n")
    if(value MATCHES "^[!-~]$" AND NOT value STREQUAL "'")
      string(APPEND text "#define ${name}_CHAR '${value}'\n")
    endif()
    if(value MATCHES "^[A-Za-z_$][A-Za-z0-9_$]*$")
      string(APPEND text "#define ${name}_JS ${value}\n")
    endif()
  endforeach()
  get_filename_component(dir "${HEADER}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  file(WRITE "${HEADER}.new" "${text}")
  # Unchanged output keeps its time, so nothing is rebuilt for nothing.
  file(COPY_FILE "${HEADER}.new" "${HEADER}" ONLY_IF_DIFFERENT)
  file(REMOVE "${HEADER}.new")
endif()

if(DEFINED SOURCES)
  list(JOIN group_names "|" group_alternatives)
  foreach(source IN LISTS SOURCES)
    file(READ "${source}" content)
    string(REGEX MATCHALL "@[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z0-9_]+)+@" found "${content}")
    list(REMOVE_DUPLICATES found)
    foreach(placeholder IN LISTS found)
      string(REGEX REPLACE "^@(.*)@$" "\\1" path "${placeholder}")
      if(NOT path IN_LIST paths)
        message(FATAL_ERROR "${source}: ${placeholder} is not declared in ${PROTOCOL}")
      endif()
      get_property(value GLOBAL PROPERTY "protocol_value:${path}")
      string(REPLACE "${placeholder}" "${value}" content "${content}")
    endforeach()
    if(content MATCHES "@(${group_alternatives})\\.[A-Za-z0-9_.]*")
      message(FATAL_ERROR "${source}: ${CMAKE_MATCH_0} is left unclosed or malformed")
    endif()
    get_filename_component(name "${source}" NAME)
    file(WRITE "${OUT}/${name}" "${content}")
  endforeach()
endif()
