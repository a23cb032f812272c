# Widget-free code includes nothing of ui/, directly or through the program's own headers it
# includes. The configuration reads the files once (included from cmake/TamrelLayers.cmake), and the
# build reads them again whenever one changes (cmake -P with ROOT, the source folder; LIST, a file
# naming the files to start from, one a line; and STAMP, touched when all pass).

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_policy(VERSION 3.25)
endif()

# Sets out_var to the given files and every file of the program they include, directly or through
# one another (an include in quotes, found beside the including file or under root).
function(tamrel_layer_closure root out_var)
  set(todo ${ARGN})
  set(seen "")
  while(todo)
    list(POP_FRONT todo file)
    if(file IN_LIST seen OR NOT EXISTS "${file}")
      continue()
    endif()
    list(APPEND seen "${file}")
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    cmake_path(GET file PARENT_PATH dir)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" name "${line}")
      if(EXISTS "${dir}/${name}" AND NOT IS_DIRECTORY "${dir}/${name}")
        cmake_path(ABSOLUTE_PATH name BASE_DIRECTORY "${dir}" NORMALIZE OUTPUT_VARIABLE found)
      elseif(EXISTS "${root}/${name}" AND NOT IS_DIRECTORY "${root}/${name}")
        cmake_path(ABSOLUTE_PATH name BASE_DIRECTORY "${root}" NORMALIZE OUTPUT_VARIABLE found)
      else()
        continue()
      endif()
      if(NOT found IN_LIST seen)
        list(APPEND todo "${found}")
      endif()
    endforeach()
  endwhile()
  set(${out_var} ${seen} PARENT_SCOPE)
endfunction()

# Fails with the offending lines when one of the files includes a header of ui/.
function(tamrel_check_layer_includes)
  set(offenders "")
  foreach(source IN LISTS ARGN)
    if(NOT EXISTS "${source}")
      continue()
    endif()
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]ui/")
    if(includes)
      list(JOIN includes " " joined)
      string(APPEND offenders "\n  ${source}: ${joined}")
    endif()
  endforeach()
  if(offenders)
    message(FATAL_ERROR "Widget-free code includes headers of ui/:${offenders}\n"
                        "Move what it needs into a widget-free folder (core/, config/, platform/) instead.")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED LIST)
  file(STRINGS "${LIST}" files)
  tamrel_layer_closure("${ROOT}" files ${files})
  tamrel_check_layer_includes(${files})
  file(TOUCH "${STAMP}")
endif()
