# Layers the build enforces: the widget-free targets (data layer, component registry, report
# runtime, core, configuration, members logic, calendar, weekly-portion tables) must never link
# Qt Widgets, directly or through what they link. The check runs at configure time, once every
# target exists, and stops the configuration naming the chain that pulls the widgets in. Their
# files must not include a header of ui/ either: the configuration checks that once, and the build
# again whenever one of the files changes (cmake/CheckLayerIncludes.cmake), which also holds the
# platform pieces (platform/) to including nothing of the program above them.

include(${CMAKE_CURRENT_LIST_DIR}/CheckLayerIncludes.cmake)

# Collects in out_var the chain from target to a widgets library ("a -> b -> Qt6::Widgets"), or
# leaves it empty when there is none. visited_var names the list of targets already walked.
function(_tamrel_widgets_chain target visited_var out_var)
  set(visited ${${visited_var}})
  set(${out_var} "" PARENT_SCOPE)
  if(target IN_LIST visited)
    return()
  endif()
  list(APPEND visited ${target})
  set(${visited_var} ${visited} PARENT_SCOPE)
  get_target_property(aliased ${target} ALIASED_TARGET)
  if(aliased)
    set(target ${aliased})
  endif()
  set(links "")
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND links ${direct})
    endif()
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  if(interface)
    list(APPEND links ${interface})
  endif()
  foreach(item IN LISTS links)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item MATCHES "^Qt[0-9]*::Widgets$" OR item MATCHES "^Qt[0-9]*::PrintSupport$")
      set(${out_var} "${target} -> ${item}" PARENT_SCOPE)
      return()
    endif()
    if(TARGET ${item} AND NOT item MATCHES "^Qt[0-9]*::")
      _tamrel_widgets_chain(${item} visited chain)
      set(${visited_var} ${visited} PARENT_SCOPE)
      if(chain)
        set(${out_var} "${target} -> ${chain}" PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
endfunction()

# The sources of target with their headers (a header beside a source, of the same name), as
# absolute paths, appended to the list named out_var.
function(_tamrel_target_files target out_var)
  set(files ${${out_var}})
  get_target_property(aliased ${target} ALIASED_TARGET)
  if(aliased)
    set(target ${aliased})
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  if(NOT sources)
    return()
  endif()
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<" OR source MATCHES "_autogen/")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${dir}" OUTPUT_VARIABLE path)
    list(APPEND files "${path}")
    cmake_path(REPLACE_EXTENSION path LAST_ONLY ".h" OUTPUT_VARIABLE header)
    if(EXISTS "${header}")
      list(APPEND files "${header}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES files)
  set(${out_var} ${files} PARENT_SCOPE)
endfunction()

# Fails the configuration when one of the named targets (those that exist) links Qt Widgets or one
# of their files includes a header of ui/, and has the build check the includes again whenever one
# of those files changes. The sources and headers of the folders named after FOLDERS (relative to
# the source folder; "name/**" takes its subfolders too) are checked for includes of ui/ as well.
function(tamrel_require_widget_free)
  cmake_parse_arguments(ARG "" "" "FOLDERS" ${ARGN})
  set(files "")
  foreach(folder IN LISTS ARG_FOLDERS)
    if(folder MATCHES "^(.*)/\\*\\*$")
      file(GLOB_RECURSE found "${PROJECT_SOURCE_DIR}/${CMAKE_MATCH_1}/*.h" "${PROJECT_SOURCE_DIR}/${CMAKE_MATCH_1}/*.cpp")
    else()
      file(GLOB found "${PROJECT_SOURCE_DIR}/${folder}/*.h" "${PROJECT_SOURCE_DIR}/${folder}/*.cpp")
    endif()
    list(APPEND files ${found})
  endforeach()
  foreach(target IN LISTS ARG_UNPARSED_ARGUMENTS)
    if(NOT TARGET ${target})
      continue()
    endif()
    set(visited "")
    _tamrel_widgets_chain(${target} visited chain)
    if(chain)
      message(FATAL_ERROR "The widget-free target ${target} links Qt Widgets: ${chain}. "
                          "Move the widget code into a target of ui/ or of the window's folder.")
    endif()
    _tamrel_target_files(${target} files)
  endforeach()
  list(JOIN files "\n" lines)
  tamrel_layer_closure("${PROJECT_SOURCE_DIR}" files ${files})
  tamrel_check_layer_includes(${files})
  tamrel_check_platform_includes("${PROJECT_SOURCE_DIR}" ${files})

  set(list "${CMAKE_BINARY_DIR}/widget-free-files.txt")
  file(WRITE "${list}.new" "${lines}\n")
  file(COPY_FILE "${list}.new" "${list}" ONLY_IF_DIFFERENT)
  set(stamp "${CMAKE_BINARY_DIR}/widget-free-includes.stamp")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DLIST=${list} -DSTAMP=${stamp} -P "${PROJECT_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake"
    DEPENDS ${files} "${list}" "${PROJECT_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake"
    COMMENT "Checking that widget-free code includes nothing of ui/ and platform/ nothing above it"
    VERBATIM)
  add_custom_target(tamrel_widget_free_includes ALL DEPENDS "${stamp}")
endfunction()
