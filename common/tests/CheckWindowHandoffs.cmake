# cmake -DTV_ROOT=DIR -P CheckWindowHandoffs.cmake
# Fails when a file other than a window's own writes one of its members or widgets. Another window
# hands a subscriber, an account's opening fees, a work order's charge or a batch's receipt counter
# over through the window's one call for it, so the state behind the hand-off stays the window's
# and the number it shows is the one it goes on from. The windows looked after: the payment window
# of either edition (its own files: fPay.h/.cpp, the shared PayWindow.h/.cpp), the found-subscribers
# list (fPayFind; the files of its own folder: a work order's pick and a search's batch list go
# through its calls), the account window (fNewUser.h/.cpp, the shared AccountWindow.h/.cpp: other
# windows show it on a subscriber through showAccount) and the work-order window (fPaiGongDan.h/.cpp,
# the shared WorkOrderWindow.h/.cpp). A receiver is a variable of the file
# (or of its header) that holds such a window, or the expression that gives it (fPay's instance()
# / current(), the payment window's payFind(), fNewUser's instance(), fPaiGongDan's instance() and
# existing()). Giving a box the focus is no
# write. Tests and hand tools set the windows up as they like and are not looked at.
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE sources LIST_DIRECTORIES false
     "${TV_ROOT}/common/*.cpp" "${TV_ROOT}/common/*.h" "${TV_ROOT}/kalmor/*.cpp" "${TV_ROOT}/kalmor/*.h"
     "${TV_ROOT}/dunsel/*.cpp" "${TV_ROOT}/dunsel/*.h")
set(id "[A-Za-z_][A-Za-z0-9_]*")
set(sp "[ \t]*")

# Per window: the classes whose variables are receivers, the expressions that give the window,
# and the files allowed to write it.
set(windows payment found account order)
set(payment_classes "fPay|PayWindow")
set(payment_calls "fPay::instance\\(\\)" "fPay::current\\(\\)")
set(payment_own "/fees/fPay\\.(h|cpp)$|/fees/PayWindow\\.(h|cpp)$")
set(found_classes "fPayFind")
set(found_calls "payFind\\(\\)")
set(found_own "^(kalmor|dunsel)/fees/[^/]+$")
set(account_classes "fNewUser|AccountWindow")
set(account_calls "fNewUser::instance\\([a-z]*\\)")
set(account_own "/subscribers/fNewUser\\.(h|cpp)$|/subscribers/AccountWindow\\.(h|cpp)$")
set(order_classes "fPaiGongDan|WorkOrderWindow")
set(order_calls "fPaiGongDan::instance\\(\\)" "fPaiGongDan::existing\\(\\)")
set(order_own "/workorders/fPaiGongDan\\.(h|cpp)$|/workorders/WorkOrderWindow\\.(h|cpp)$")

set(faults "")
set(n 0)
foreach(src IN LISTS sources)
  file(RELATIVE_PATH rel "${TV_ROOT}" "${src}")
  if(rel MATCHES "(^|/)(tests|testing|tools)/")
    continue()
  endif()
  math(EXPR n "${n} + 1")
  # The receivers: declared in this file or in the header of the same name.
  get_filename_component(dir "${src}" DIRECTORY)
  get_filename_component(base "${src}" NAME_WE)
  set(decl_files "${src}")
  if(EXISTS "${dir}/${base}.h")
    list(APPEND decl_files "${dir}/${base}.h")
  endif()
  foreach(window IN LISTS windows)
    if(rel MATCHES "${${window}_own}")
      continue()
    endif()
    set(classes "${${window}_classes}")
    set(receivers ${${window}_calls})
    list(JOIN receivers "|" calls)
    foreach(f IN LISTS decl_files)
      file(STRINGS "${f}" decls REGEX "(${classes})")
      foreach(d IN LISTS decls)
        string(REGEX MATCHALL "(${classes})${sp}[*&]${sp}${id}" ptrs "${d}")
        string(REGEX MATCHALL "QPointer<[A-Za-z_:]*(${classes})>${sp}${id}" qptrs "${d}")
        foreach(m IN LISTS ptrs qptrs)
          string(REGEX REPLACE ".*[ \t*&>]" "" v "${m}")
          list(APPEND receivers "${v}")
        endforeach()
      endforeach()
      file(STRINGS "${f}" decls REGEX "(${calls})")
      foreach(d IN LISTS decls)
        string(REGEX MATCHALL "${id}${sp}=${sp}[A-Za-z_:.>()-]*(${calls})${sp}(;|$)" assigned "${d}")
        foreach(m IN LISTS assigned)
          string(REGEX REPLACE "${sp}=.*" "" v "${m}")
          list(APPEND receivers "${v}")
        endforeach()
      endforeach()
    endforeach()
    list(REMOVE_ITEM receivers "")
    list(REMOVE_DUPLICATES receivers)
    list(JOIN receivers "|" any)
    set(write "(^|[^A-Za-z0-9_:])(${any})(->|\\.)${id}${sp}([-+*/|&]?=[^=]|(->|\\.)(set[A-Z][A-Za-z]*|clear|insert[A-Za-z]*|add[A-Za-z]*|remove[A-Za-z]*)\\()")
    file(STRINGS "${src}" lines REGEX "${write}")
    foreach(line IN LISTS lines)
      string(STRIP "${line}" line)
      if(line STREQUAL "" OR line MATCHES "^//")
        continue()
      endif()
      string(REGEX REPLACE "->setFocus\\(" "" rest "${line}")
      if(NOT rest MATCHES "${write}")
        continue()
      endif()
      list(APPEND faults "${rel}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "A window is written from outside (hand over through its one call):\n  ${text}")
endif()
message(STATUS "${n} sources leave the payment windows', found-subscribers lists', account windows' and work-order windows' members and widgets to the windows")
