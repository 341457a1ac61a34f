# cmake -DTV_ROOT=DIR -P CheckAccountHandoffs.cmake
# Fails when a window other than the account window finds an account in it, or starts its edit or
# its delete, from outside (FindUser, EditZiLiao, DelRecordset on it): another window hands an
# account over through the account window's one call (showAccount), which finds, shows and starts
# the purpose together, so the edit or the delete is of the account handed over. Tests set the
# window up as they like and are not looked at.
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE sources LIST_DIRECTORIES false
     "${TV_ROOT}/common/*.cpp" "${TV_ROOT}/common/*.h" "${TV_ROOT}/kalmor/*.cpp" "${TV_ROOT}/kalmor/*.h"
     "${TV_ROOT}/dunsel/*.cpp" "${TV_ROOT}/dunsel/*.h")
set(faults "")
set(n 0)
foreach(src IN LISTS sources)
  if(src MATCHES "/(tests|testing)/")
    continue()
  endif()
  math(EXPR n "${n} + 1")
  file(STRINGS "${src}" lines REGEX "(->|\\.)(FindUser|EditZiLiao|DelRecordset)\\(")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue() # the rest of a line after a semicolon
    endif()
    file(RELATIVE_PATH rel "${TV_ROOT}" "${src}")
    list(APPEND faults "${rel}: ${line}")
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "The account window is driven from outside (use showAccount):\n  ${text}")
endif()
message(STATUS "${n} sources hand accounts to the account window through its one call")
