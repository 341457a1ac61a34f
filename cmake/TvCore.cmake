# The core libraries: money, dates, texts, errors, the database layer and every store and rule.
# They link Qt Core and Sql and nothing that draws: a store that reached for a widget, a dialog or
# the printer would ask the clerk from inside its work, and every program and library built on
# the core would carry a GUI toolkit. Three checks keep it so:
#  - at configure time, no core library links Qt Widgets, Gui or PrintSupport, directly or
#    through another library (tv_check_core_libraries, run once every target exists);
#  - at build time (and as the test core_includes_test), no source of a core library includes a
#    header of Qt Widgets, Gui or PrintSupport or of the shared widget library; a plain
#    #include <QWidget> fails to compile anyway, as the core has no widget include folders;
#  - the test core_links_test reads the built shared core libraries and a program linked from
#    every core library, and fails when one of them needs a Qt widget or print library.

set(TV_CORE_FORBIDDEN Qt6::Widgets Qt6::Gui Qt6::PrintSupport Qt::Widgets Qt::Gui Qt::PrintSupport)

# Marks libraries as core.
function(tv_core_library)
  set_property(GLOBAL APPEND PROPERTY TV_CORE_LIBRARIES ${ARGN})
endfunction()

# What `item` in a link list names: the library inside $<LINK_ONLY:...>, nothing for any other
# generator expression (none of ours hides a library in one).
function(_tv_link_item item out)
  if(item MATCHES "^\\$<LINK_ONLY:([^>]+)>$")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(item MATCHES "\\$<")
    set(${out} "" PARENT_SCOPE)
  else()
    set(${out} "${item}" PARENT_SCOPE)
  endif()
endfunction()

function(tv_check_core_libraries)
  get_property(core GLOBAL PROPERTY TV_CORE_LIBRARIES)
  set(faults "")
  set(sources "")
  foreach(lib IN LISTS core)
    if(NOT TARGET ${lib})
      list(APPEND faults "${lib} is marked as a core library but is no target")
      continue()
    endif()
    # Breadth first through everything the library links, remembering who brought each in.
    set(queue ${lib})
    set(seen "")
    while(queue)
      list(POP_FRONT queue t)
      if(t IN_LIST seen OR NOT TARGET ${t})
        continue()
      endif()
      list(APPEND seen ${t})
      get_target_property(type ${t} TYPE)
      set(links "")
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(direct ${t} LINK_LIBRARIES)
        if(direct)
          list(APPEND links ${direct})
        endif()
      endif()
      get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
      if(iface)
        list(APPEND links ${iface})
      endif()
      foreach(item IN LISTS links)
        _tv_link_item("${item}" dep)
        if(dep STREQUAL "")
          continue()
        endif()
        if(dep IN_LIST TV_CORE_FORBIDDEN)
          set(path ${dep} ${t})
          set(at ${t})
          while(DEFINED _tv_from_${at})
            set(at ${_tv_from_${at}})
            list(APPEND path ${at})
          endwhile()
          list(REVERSE path)
          list(JOIN path " -> " shown)
          list(APPEND faults "${lib} links ${dep}: ${shown}")
        elseif(NOT dep IN_LIST seen AND NOT DEFINED _tv_from_${dep})
          set(_tv_from_${dep} ${t})
          list(APPEND queue ${dep})
        endif()
      endforeach()
    endwhile()
    foreach(t IN LISTS seen)
      unset(_tv_from_${t})
    endforeach()
    unset(_tv_from_${lib})
    foreach(t IN LISTS queue)
      unset(_tv_from_${t})
    endforeach()
    # The library's own sources, for the include check.
    get_target_property(dir ${lib} SOURCE_DIR)
    get_target_property(files ${lib} SOURCES)
    foreach(f IN LISTS files)
      if(f MATCHES "\\.(cpp|h)$")
        cmake_path(ABSOLUTE_PATH f BASE_DIRECTORY "${dir}" NORMALIZE OUTPUT_VARIABLE abs)
        list(APPEND sources "${abs}")
      endif()
    endforeach()
  endforeach()
  if(faults)
    list(REMOVE_DUPLICATES faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "A core library links a widget, GUI or print library:\n  ${text}\n"
                        "Stores and rules link Qt Core and Sql only; what needs widgets goes in a window library.")
  endif()

  # A library's name says whether it draws: the widget-free ones, and only they, end in "core"
  # (the window libraries beside them end in "windows").
  set(names "")
  set(dirs ${CMAKE_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs d)
    get_property(sub DIRECTORY ${d} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${sub})
    get_property(targets DIRECTORY ${d} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      if(type MATCHES "_LIBRARY$" AND NOT type STREQUAL "INTERFACE_LIBRARY")
        if(t MATCHES "core$" AND NOT t IN_LIST core)
          list(APPEND names "${t} ends in \"core\" but may draw (it is not marked with tv_core_library)")
        elseif(t IN_LIST core AND NOT t MATCHES "core$")
          list(APPEND names "${t} is widget-free but its name does not end in \"core\"")
        endif()
      endif()
    endforeach()
  endwhile()
  if(names)
    list(JOIN names "\n  " text)
    message(FATAL_ERROR "Library names:\n  ${text}")
  endif()

  # The headers a core source may not include: Qt's widget, GUI and print modules (by folder) and
  # the shared widget library's own.
  set(qtdirs "")
  foreach(module Widgets Gui PrintSupport)
    get_target_property(incs Qt6::${module} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(d IN LISTS incs)
      if(d MATCHES "/Qt${module}$")
        list(APPEND qtdirs "${d}")
      endif()
    endforeach()
  endforeach()
  get_target_property(wdir tvwidgets SOURCE_DIR)
  file(GLOB widgetheaders RELATIVE "${wdir}" "${wdir}/*.h")
  set(list_file ${CMAKE_BINARY_DIR}/core-sources.txt)
  string(JOIN "\n" content ${sources})
  file(WRITE ${list_file} "${content}\n")
  # Lists go to the script joined with "|": a ";" would split the command's argument.
  list(JOIN qtdirs "|" qtdirs)
  list(JOIN widgetheaders "|" widgetheaders)
  set(check_args -DTV_CORE_SOURCES=${list_file} "-DTV_QT_WIDGET_DIRS=${qtdirs}"
                 "-DTV_WIDGET_HEADERS=${widgetheaders}"
                 -P ${CMAKE_SOURCE_DIR}/cmake/CheckCoreIncludes.cmake)
  set(stamp ${CMAKE_BINARY_DIR}/core-includes.checked)
  add_custom_command(OUTPUT ${stamp}
                     COMMAND ${CMAKE_COMMAND} ${check_args}
                     COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
                     DEPENDS ${sources} ${CMAKE_SOURCE_DIR}/cmake/CheckCoreIncludes.cmake
                     COMMENT "Checking that the core libraries include no widget headers"
                     VERBATIM)
  add_custom_target(core_include_check ALL DEPENDS ${stamp})

  # A program linked from every core library (without dropping unused libraries, so the link
  # line itself shows in what the program needs).
  add_executable(core_link_probe ${CMAKE_SOURCE_DIR}/cmake/CoreLinkProbe.cpp)
  target_link_libraries(core_link_probe PRIVATE ${core})
  target_link_options(core_link_probe PRIVATE "LINKER:--no-as-needed")
  set_target_properties(core_link_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(TV_BUILD_TESTS)
    add_test(NAME core_includes_test COMMAND ${CMAKE_COMMAND} ${check_args})
    set(shared "")
    foreach(lib IN LISTS core)
      get_target_property(type ${lib} TYPE)
      if(type STREQUAL "SHARED_LIBRARY")
        list(APPEND shared $<TARGET_FILE:${lib}>)
      endif()
    endforeach()
    add_test(NAME core_links_test
             COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/tests/core_links_test.sh $<TARGET_FILE:tvwidgets>
                     $<TARGET_FILE:core_link_probe> ${shared})
    # The include check finds a widget header where there is one.
    set(probe_dir ${CMAKE_BINARY_DIR}/core-include-probe)
    file(WRITE ${probe_dir}/Store.cpp "#include \"Db.h\"\n#include <QMessageBox>\n")
    file(WRITE ${probe_dir}/sources.txt "${probe_dir}/Store.cpp\n")
    add_test(NAME core_includes_probe_test
             COMMAND ${CMAKE_COMMAND} -DTV_CORE_SOURCES=${probe_dir}/sources.txt "-DTV_QT_WIDGET_DIRS=${qtdirs}"
                     "-DTV_WIDGET_HEADERS=${widgetheaders}" -P ${CMAKE_SOURCE_DIR}/cmake/CheckCoreIncludes.cmake)
    set_tests_properties(core_includes_probe_test PROPERTIES
                         PASS_REGULAR_EXPRESSION "Store\\.cpp: QMessageBox")
  endif()
endfunction()
