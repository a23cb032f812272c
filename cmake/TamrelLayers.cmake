# Layers the build enforces: the widget-free targets (data layer, component registry, report
# runtime, core, configuration, the subsystems' logic, calendar, weekly-portion tables, report
# engine, composer, designs and layout) must never link Qt Widgets, directly or through what they
# link. The check runs at configure time, once every target exists, and stops the configuration
# naming the chain that pulls the widgets in. Their files must include no header of Qt Widgets and
# nothing of ui/, the platform pieces (platform/) nothing of the program above them, and no file an
# include that runs up the floors of the folders: the configuration checks that once, and the build
# again whenever one of the files changes (cmake/CheckLayerIncludes.cmake).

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

# Writes to out_file the names of the headers of Qt Widgets and Qt Print Support ("QDialog",
# "qdialog.h", ...) that Qt Core and Qt Gui do not have as well, one a line.
function(_tamrel_write_widget_headers out_file)
  set(names "")
  set(others "")
  foreach(module Widgets PrintSupport Core Gui)
    get_target_property(dirs Qt6::${module} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(dir IN LISTS dirs)
      if(dir MATCHES "/Qt${module}$" AND IS_DIRECTORY "${dir}")
        file(GLOB entries RELATIVE "${dir}" "${dir}/*")
        if(module MATCHES "^(Widgets|PrintSupport)$")
          list(APPEND names ${entries})
        else()
          list(APPEND others ${entries})
        endif()
      endif()
    endforeach()
  endforeach()
  if(NOT names)
    message(FATAL_ERROR "The headers of Qt Widgets were not found: the layer checks cannot tell widget code.")
  endif()
  if(others)
    list(REMOVE_ITEM names ${others})
  endif()
  list(REMOVE_DUPLICATES names)
  list(JOIN names "\n" lines)
  file(WRITE "${out_file}.new" "${lines}\n")
  file(COPY_FILE "${out_file}.new" "${out_file}" ONLY_IF_DIFFERENT)
endfunction()

# Writes the list to file, one item a line, touching the file only when its text changes.
function(_tamrel_write_list file)
  list(JOIN ARGN "\n" lines)
  file(WRITE "${file}.new" "${lines}\n")
  file(COPY_FILE "${file}.new" "${file}" ONLY_IF_DIFFERENT)
endfunction()

# The layer checks of the configuration and of the build (cmake/CheckLayerIncludes.cmake):
# - the named targets (those that exist), and every target defined in a folder named after
#   WIDGET_FREE_FOLDERS, must not link Qt Widgets; their files, the files of those folders and every
#   file of the program these include must include no header of Qt Widgets and nothing of ui/;
# - the files of the folders named after FOLDERS (relative to the source folder; "name/**" takes its
#   subfolders too) must include nothing of ui/ either, and a file of platform/ nothing above it;
# - FLOORS names the folders from the ground floor up: a file includes only files of its own folder
#   (the deepest named one that holds it) and of the folders before it.
# The build checks again whenever one of the files changes; the test Layers.TheFoldersStandOnFloors
# runs the same checks.
function(tamrel_require_widget_free)
  cmake_parse_arguments(ARG "" "" "FOLDERS;WIDGET_FREE_FOLDERS;FLOORS" ${ARGN})
  set(root "${PROJECT_SOURCE_DIR}")
  set(files "")
  foreach(folder IN LISTS ARG_FOLDERS)
    if(folder MATCHES "^(.*)/\\*\\*$")
      file(GLOB_RECURSE found "${root}/${CMAKE_MATCH_1}/*.h" "${root}/${CMAKE_MATCH_1}/*.cpp")
    else()
      file(GLOB found "${root}/${folder}/*.h" "${root}/${folder}/*.cpp")
    endif()
    list(APPEND files ${found})
  endforeach()
  set(free "")
  set(targets ${ARG_UNPARSED_ARGUMENTS})
  foreach(folder IN LISTS ARG_WIDGET_FREE_FOLDERS)
    file(GLOB found "${root}/${folder}/*.h" "${root}/${folder}/*.cpp")
    list(APPEND free ${found})
    get_property(folder_targets DIRECTORY "${root}/${folder}" PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND targets ${folder_targets})
  endforeach()
  list(REMOVE_DUPLICATES targets)
  foreach(target IN LISTS targets)
    if(NOT TARGET ${target})
      continue()
    endif()
    set(visited "")
    _tamrel_widgets_chain(${target} visited chain)
    if(chain)
      message(FATAL_ERROR "The widget-free target ${target} links Qt Widgets: ${chain}. "
                          "Move the widget code into a target of ui/ or of the window's folder.")
    endif()
    _tamrel_target_files(${target} free)
  endforeach()
  list(APPEND files ${free})
  list(REMOVE_DUPLICATES files)

  set(list "${CMAKE_BINARY_DIR}/widget-free-files.txt")
  set(free_list "${CMAKE_BINARY_DIR}/widget-free-closure-roots.txt")
  set(floors_list "${CMAKE_BINARY_DIR}/folder-floors.txt")
  set(widgets "${CMAKE_BINARY_DIR}/widget-headers.txt")
  _tamrel_write_list("${list}" ${files})
  _tamrel_write_list("${free_list}" ${free})
  _tamrel_write_list("${floors_list}" ${ARG_FLOORS})
  _tamrel_write_widget_headers("${widgets}")

  tamrel_layer_closure("${root}" files ${files})
  tamrel_check_layer_includes(${files})
  tamrel_check_platform_includes("${root}" ${files})
  tamrel_layer_closure("${root}" free ${free})
  tamrel_check_widget_headers("${widgets}" ${free})
  tamrel_check_folder_floors("${root}" ${ARG_FLOORS})

  set(globs "")
  foreach(folder IN LISTS ARG_FLOORS)
    list(APPEND globs "${root}/${folder}/*.h" "${root}/${folder}/*.cpp")
  endforeach()
  file(GLOB_RECURSE floor_files ${globs})
  set(check_args -DROOT=${root} -DLIST=${list} -DFREE=${free_list} -DFLOORS=${floors_list} -DWIDGETS=${widgets})
  set(stamp "${CMAKE_BINARY_DIR}/widget-free-includes.stamp")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} ${check_args} -DSTAMP=${stamp} -P "${root}/cmake/CheckLayerIncludes.cmake"
    DEPENDS ${files} ${floor_files} "${list}" "${free_list}" "${floors_list}" "${widgets}"
            "${root}/cmake/CheckLayerIncludes.cmake"
    COMMENT "Checking that widget-free code includes no widgets nor ui/, platform/ nothing above it, and no include runs up the floors"
    VERBATIM)
  add_custom_target(tamrel_widget_free_includes ALL DEPENDS "${stamp}")
  set(TAMREL_LAYER_CHECK_ARGS ${check_args} PARENT_SCOPE)
endfunction()
