# What the program and the page share is spelled only in web/protocol.json:
# each rule below fails where a side spells it itself or disagrees with it.
#   cmake -DTOP=<source tree> -DWORK=<scratch folder> -P protocol-check.cmake
#   form-size     the form's size, and the large controls' sizes, in
#                 resources/U_main.ui are the declared ones
#   placeholders  the page's scripts and style name only declared entries,
#                 each closed (web/protocol.cmake copies them as dist.sh does)
#   cpp-literals  the bridge's C++ holds no declared value as a literal, and
#                 no key, member or call given as one: what the program
#                 sends and calls comes from the declaration
#   page-literals the page's sources spell out no sizes, signs or ids, and
#                 compare no role with a literal
#   names         the page's global, the calls and the program's own names on
#                 its instance are all different
#   global-names  those names appear on neither side but through the
#                 declaration, nor in the checks that read the page
#   check-literals the checks that read the page's copy of the window
#                 spell out no id (tests/support/protocol.py gives them)
cmake_minimum_required(VERSION 3.25)
set(protocol ${TOP}/web/protocol.json)
file(READ ${protocol} json)
set(page_sources ${TOP}/web/page.js ${TOP}/web/mirror.js ${TOP}/web/touch.js ${TOP}/web/page.css)
# The modes' signs are the drill's own texts (drill/ModeAndRange.cpp), which
# tst_mode_and_range holds to the declared ones.
file(GLOB cpp_sources ${TOP}/platform/systems/browser/*.cpp)
# The checks in Python read the same names, through tests/support/protocol.py.
file(GLOB_RECURSE check_sources ${TOP}/tests/*.py)

set(failures 0)
macro(fail rule text)
  message("protocol-check: ${rule}: ${text}")
  math(EXPR failures "${failures} + 1")
endmacro()

# Fails RULE for each value found in the source read last (code, source)
# between what BEFORE and AFTER match.
function(forbid rule before after what)
  foreach(value IN LISTS ARGN)
    if(code MATCHES "${before}${value}${after}")
      fail(${rule} "${source}: ${value} ${what}")
    endif()
  endforeach()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

# The declared values of a group, "key=value" each (one level: size has two).
function(declared group out)
  string(JSON count LENGTH "${json}" ${group})
  math(EXPR last "${count} - 1")
  set(pairs "")
  foreach(i RANGE ${last})
    string(JSON key MEMBER "${json}" ${group} ${i})
    string(JSON type TYPE "${json}" ${group} ${key})
    if(type STREQUAL "OBJECT")
      foreach(dim width height)
        string(JSON value GET "${json}" ${group} ${key} ${dim})
        list(APPEND pairs "${key}.${dim}=${value}")
      endforeach()
    else()
      string(JSON value GET "${json}" ${group} ${key})
      list(APPEND pairs "${key}=${value}")
    endif()
  endforeach()
  set(${out} "${pairs}" PARENT_SCOPE)
endfunction()
function(values group out)
  declared(${group} pairs)
  list(TRANSFORM pairs REPLACE "^[^=]*=" "")
  set(${out} "${pairs}" PARENT_SCOPE)
endfunction()

# --- form-size ---------------------------------------------------------------
file(READ ${TOP}/resources/U_main.ui ui)
# A widget's own geometry is the first after its opening tag.
function(geometry ui_text widget out)
  if(widget STREQUAL "")
    set(from 0)
  else()
    string(FIND "${ui_text}" "name=\"${widget}\"" from)
    if(from LESS 0)
      set(${out} "missing" PARENT_SCOPE)
      return()
    endif()
  endif()
  string(SUBSTRING "${ui_text}" ${from} -1 rest)
  string(REGEX MATCH "<property name=\"geometry\">[ \n]*<rect>[ \n]*<x>-?[0-9]+</x>[ \n]*<y>-?[0-9]+</y>[ \n]*<width>([0-9]+)</width>[ \n]*<height>([0-9]+)</height>" found "${rest}")
  set(${out} "${CMAKE_MATCH_1}x${CMAKE_MATCH_2}" PARENT_SCOPE)
endfunction()
string(JSON width GET "${json}" design width)
string(JSON height GET "${json}" design height)
geometry("${ui}" "" form)
if(NOT form STREQUAL "${width}x${height}")
  fail(form-size "the form is ${form}, the declaration says ${width}x${height}")
endif()
string(JSON count LENGTH "${json}" size)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON widget MEMBER "${json}" size ${i})
  string(JSON width GET "${json}" size ${widget} width)
  string(JSON height GET "${json}" size ${widget} height)
  geometry("${ui}" "${widget}" drawn)
  if(NOT drawn STREQUAL "${width}x${height}")
    fail(form-size "${widget} is ${drawn} in the form, the declaration says ${width}x${height}")
  endif()
endforeach()

# --- placeholders --------------------------------------------------------------
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -DPROTOCOL=${protocol} "-DSOURCES=${page_sources}" -DOUT=${WORK}
                        -P ${TOP}/web/protocol.cmake
                RESULT_VARIABLE result ERROR_VARIABLE error)
if(NOT result EQUAL 0)
  # web/protocol.cmake's own words, without CMake's frame around them.
  string(REGEX REPLACE "CMake Error at [^\n]*\n|\n *\n" "" error "${error}")
  string(REGEX REPLACE "[ \n]+" " " error "${error}")
  string(STRIP "${error}" error)
  fail(placeholders "${error}")
endif()

# --- cpp-literals --------------------------------------------------------------
set(all_values "")
string(JSON groups LENGTH "${json}")
math(EXPR last "${groups} - 1")
foreach(i RANGE ${last})
  string(JSON group MEMBER "${json}" ${i})
  string(JSON type TYPE "${json}" ${group})
  if(NOT group STREQUAL "notes" AND type STREQUAL "OBJECT")
    values(${group} group_values)
    list(APPEND all_values ${group_values})
  endif()
endforeach()
foreach(source IN LISTS cpp_sources)
  file(READ ${source} code)
  cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${TOP})
  string(REGEX MATCHALL "(u8|u|L)?\"([^\"\\\\\n]|\\\\.)*\"|'([^'\\\\\n]|\\\\.)'" literals "${code}")
  foreach(literal IN LISTS literals)
    string(REGEX REPLACE "^(u8|u|L)?[\"']|[\"']$" "" text "${literal}")
    if(text IN_LIST all_values)
      fail(cpp-literals "${source}: ${literal} is declared in web/protocol.json")
    endif()
  endforeach()
  # A key, a member of the page's, a call's name or a global given as it is.
  string(REGEX MATCHALL "(\\[|contains\\(|call<[^>]*>\\(|function\\(|global\\()[ ]*(u8|u)?\"[^\"]*\"" given "${code}")
  foreach(literal IN LISTS given)
    fail(cpp-literals "${source}: ${literal} names what the page reads without the declaration")
  endforeach()
endforeach()

# --- page-literals ----------------------------------------------------------------
values(design sizes)
values(size control_sizes)
list(APPEND sizes ${control_sizes})
values(sign signs)
string(JSON separator GET "${json}" id item)
string(JSON box GET "${json}" id box)
values(role roles)
list(JOIN roles "|" role_alternatives)
foreach(source IN LISTS page_sources)
  file(READ ${source} code)
  cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${TOP})
  forbid(page-literals "(^|[^0-9.@])" "([^0-9]|$)" "is a declared size" ${sizes})
  forbid(page-literals "[\"']" "[\"']" "is a declared sign" ${signs})
  if(code MATCHES "[\"'](${box}[A-Za-z]*|[A-Za-z0-9_]+${separator}[0-9]+)[\"']")
    fail(page-literals "${source}: ${CMAKE_MATCH_0} spells out an id")
  endif()
  if(code MATCHES "(===|!==|case)[ ]*\"(${role_alternatives})\"")
    fail(page-literals "${source}: ${CMAKE_MATCH_0} compares with a role as it is")
  endif()
endforeach()

# --- names, global-names --------------------------------------------------------
string(JSON global GET "${json}" page global)
values(call calls)
values(instance own)
set(names ${global} ${calls} ${own})
set(distinct ${names})
list(REMOVE_DUPLICATES distinct)
if(NOT names STREQUAL distinct)
  fail(names "one name is given twice among ${names}")
endif()
foreach(source IN LISTS page_sources cpp_sources check_sources)
  file(READ ${source} code)
  cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${TOP})
  forbid(global-names "(^|[^A-Za-z0-9_$])" "([^A-Za-z0-9_$]|$)" "is spelled out" ${names})
endforeach()

# --- check-literals ---------------------------------------------------------------
foreach(source IN LISTS check_sources)
  file(READ ${source} code)
  cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${TOP})
  if(code MATCHES "[\"'](${box}[A-Za-z]*|[A-Za-z0-9_]+${separator}[0-9]+)[\"']")
    fail(check-literals "${source}: ${CMAKE_MATCH_0} spells out an id")
  endif()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "protocol-check: ${failures} disagreement(s) with web/protocol.json")
endif()
message("protocol-check: form-size, placeholders, cpp-literals, page-literals, names, global-names, check-literals hold")
