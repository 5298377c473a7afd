# SPDX-License-Identifier: GPL-3.0-or-later
# Every file that states the program's version states the one project()
# gives in CMakeLists.txt: the Windows version record and manifest, the
# manual page, the AppStream release and the Debian changelog, whose newest
# entry comes first.
#
#     cmake -DVERSION=4.0.0 -DTOP=<source folder> -P version-check.cmake
string(REPLACE "." "," commas "${VERSION}")
set(checks
  "resources/zarvendi.rc" "FILEVERSION ${commas},0"
  "resources/zarvendi.rc" "PRODUCTVERSION ${commas},0"
  "resources/zarvendi.rc" "VALUE \"FileVersion\", \"${VERSION}.0"
  "resources/zarvendi.manifest" "version=\"${VERSION}.0\""
  "resources/zarvendi.1" "\"zarvendi ${VERSION}\""
  "resources/org.example.zarvendi.metainfo.xml" "<release version=\"${VERSION}\""
  "resources/debian/changelog" "zarvendi (${VERSION})")
set(failed 0)
list(LENGTH checks n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET checks ${i} file)
  list(GET checks ${j} text)
  file(READ "${TOP}/${file}" content)
  string(FIND "${content}" "${text}" at)
  # The newest release and changelog entry come first.
  string(FIND "${content}" "<release " first_release)
  if(at EQUAL -1 OR (file MATCHES "changelog$" AND NOT at EQUAL 0)
     OR (file MATCHES "metainfo" AND NOT at EQUAL first_release))
    message(SEND_ERROR "${file} does not say ${text} (the version is ${VERSION})")
    set(failed 1)
  endif()
endforeach()
if(NOT failed)
  message(STATUS "every file says version ${VERSION}")
endif()
