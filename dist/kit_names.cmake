# The machine the programs are built for, as the archives' names and
# FILE_ID.DIZ name it (KIT_MACHINE, KIT_ARCH), and the archives' 8.3 name
# for board file areas that take no longer one (KIT_SHORT_NAME): TC, the
# version's major number, its minor number in two digits, its patch number
# in one of 0-9 and A-Z, then two letters for the machine, as in
# TC1250X6.ZIP, so that each release and machine has its own.
#   cmake -DVERSION=1.25.1 -DPROCESSOR=aarch64 -P kit_names.cmake
# prints them.
function(kit_names version processor)
  if(processor MATCHES "^(x86_64|amd64|AMD64)$")
    set(machine x86_64)
    set(arch x86-64)
    set(letters X6)
  elseif(processor MATCHES "^(aarch64|arm64)$")
    set(machine aarch64)
    set(arch aarch64)
    set(letters A6)
  elseif(processor MATCHES "^(armhf|armv7.*)$")
    set(machine armhf)
    set(arch armhf)
    set(letters AH)
  else()
    # Built here for this machine only: no release has its letters.
    string(REGEX REPLACE "[^A-Za-z0-9]" "" machine ${processor})
    set(arch ${processor})
    string(SUBSTRING ${machine} 0 2 letters)
    string(TOUPPER ${letters} letters)
  endif()
  if(NOT version MATCHES "^([0-9])\\.([0-9]|[0-9][0-9])\\.([0-9]+)$" OR CMAKE_MATCH_3 GREATER 35)
    message(FATAL_ERROR "${version} has no 8.3 archive name: the scheme holds 0.0.0 to 9.99.35")
  endif()
  math(EXPR minor "100 + ${CMAKE_MATCH_2}")
  string(SUBSTRING ${minor} 1 2 minor)
  string(SUBSTRING "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ" ${CMAKE_MATCH_3} 1 patch)
  set(KIT_MACHINE ${machine} PARENT_SCOPE)
  set(KIT_ARCH ${arch} PARENT_SCOPE)
  set(KIT_SHORT_NAME TC${CMAKE_MATCH_1}${minor}${patch}${letters}.ZIP PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  kit_names(${VERSION} ${PROCESSOR})
  message("${KIT_MACHINE} ${KIT_ARCH} ${KIT_SHORT_NAME}")
endif()
