# The layers of the program, read from its includes:
# - Widget-free code includes nothing of ui/ and no header of Qt Widgets or Qt Print Support,
#   directly or through the program's own headers it includes.
# - The platform pieces (platform/) include nothing of the program above them (core/, config/, ui/,
#   the subsystems): only one another.
# - The folders stand on floors, in the order of TAMREL_SUBDIRS (CMakeLists.txt): a file includes
#   only files of its own folder and of the folders below it, so no two folders include each other.
# The configuration reads the files once (included from cmake/TamrelLayers.cmake), and the build
# reads them again whenever one changes (cmake -P with ROOT, the source folder; LIST, a file naming
# the files kept from ui/ and checked for platform/, one a line; FREE, a file naming the widget-free
# files; WIDGETS, a file naming the headers of Qt Widgets; FLOORS, a file naming the folders from
# the ground floor up; and STAMP, touched when all pass). Paths in the lists are absolute or taken
# from ROOT. The tests run the same script on the source tree and on small trees that break a rule.

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_policy(VERSION 3.25)
endif()

# Sets out_var to the absolute path of the file of the program that an include line in quotes names,
# found beside the including file (in dir) or under root; empty when it names no such file.
function(_tamrel_included_file root dir line out_var)
  string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" name "${line}")
  set(found "")
  if(EXISTS "${dir}/${name}" AND NOT IS_DIRECTORY "${dir}/${name}")
    cmake_path(ABSOLUTE_PATH name BASE_DIRECTORY "${dir}" NORMALIZE OUTPUT_VARIABLE found)
  elseif(EXISTS "${root}/${name}" AND NOT IS_DIRECTORY "${root}/${name}")
    cmake_path(ABSOLUTE_PATH name BASE_DIRECTORY "${root}" NORMALIZE OUTPUT_VARIABLE found)
  endif()
  set(${out_var} "${found}" PARENT_SCOPE)
endfunction()

# Sets lines_var to the include lines in quotes of source that name a file of the program, and
# files_var to those files (absolute paths), in the same order.
function(_tamrel_program_includes root source lines_var files_var)
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  cmake_path(GET source PARENT_PATH dir)
  set(kept "")
  set(files "")
  foreach(line IN LISTS lines)
    _tamrel_included_file("${root}" "${dir}" "${line}" found)
    if(found)
      list(APPEND kept "${line}")
      list(APPEND files "${found}")
    endif()
  endforeach()
  set(${lines_var} "${kept}" PARENT_SCOPE)
  set(${files_var} "${files}" PARENT_SCOPE)
endfunction()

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
    _tamrel_program_includes("${root}" "${file}" lines included)
    foreach(found IN LISTS included)
      if(NOT found IN_LIST seen)
        list(APPEND todo "${found}")
      endif()
    endforeach()
  endwhile()
  set(${out_var} ${seen} PARENT_SCOPE)
endfunction()

# Adds source with its offending include lines (the list named by bad_var), after label, to the
# report that the calling check keeps in offenders.
macro(_tamrel_note_offender source label bad_var)
  if(${bad_var})
    list(JOIN ${bad_var} " " _tamrel_joined)
    string(APPEND offenders "\n  ${source}${label}: ${_tamrel_joined}")
  endif()
endmacro()

# Stops with the calling check's report in offenders, headed by what and followed by the remedy.
macro(_tamrel_fail_on_offenders what remedy)
  if(offenders)
    message(FATAL_ERROR "${what}:${offenders}\n" "${remedy}")
  endif()
endmacro()

# Fails with the offending lines when one of the files (existing ones, as the closure gives them)
# includes a header of ui/.
function(tamrel_check_layer_includes)
  set(offenders "")
  foreach(source IN LISTS ARGN)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]ui/")
    _tamrel_note_offender("${source}" "" includes)
  endforeach()
  _tamrel_fail_on_offenders("Widget-free code includes headers of ui/"
                            "Move what it needs into a widget-free folder (core/, config/, platform/) instead.")
endfunction()

# Fails with the offending lines when a file under root/platform/ includes a file of the program
# outside platform/ (found beside the including file or under root, as the closure finds it).
function(tamrel_check_platform_includes root)
  set(offenders "")
  foreach(source IN LISTS ARGN)
    file(RELATIVE_PATH relative "${root}" "${source}")
    if(NOT EXISTS "${source}" OR NOT relative MATCHES "^platform/")
      continue()
    endif()
    _tamrel_program_includes("${root}" "${source}" lines included)
    set(bad "")
    foreach(line found IN ZIP_LISTS lines included)
      file(RELATIVE_PATH target "${root}" "${found}")
      if(NOT target MATCHES "^platform/")
        list(APPEND bad "${line}")
      endif()
    endforeach()
    _tamrel_note_offender("${source}" "" bad)
  endforeach()
  _tamrel_fail_on_offenders("The platform pieces include code of the program above them"
                            "Move what they need down into platform/, or leave the call to the code above.")
endfunction()

# Sets out_var to the floor (the index in folders) of the deepest listed folder that holds the
# folder dir (absolute), or -1 when none does; the answer is kept for the caller's next question.
macro(_tamrel_floor_of root dir folders out_var)
  string(MAKE_C_IDENTIFIER "_tamrel_floor_${dir}" _tamrel_key)
  if(NOT DEFINED ${_tamrel_key})
    file(RELATIVE_PATH _tamrel_relative "${root}" "${dir}")
    string(APPEND _tamrel_relative "/")
    set(${_tamrel_key} -1)
    set(_tamrel_length 0)
    set(_tamrel_index 0)
    foreach(_tamrel_folder IN LISTS ${folders})
      string(LENGTH "${_tamrel_folder}" _tamrel_folder_length)
      string(FIND "${_tamrel_relative}" "${_tamrel_folder}/" _tamrel_at)
      if(_tamrel_at EQUAL 0 AND _tamrel_folder_length GREATER _tamrel_length)
        set(${_tamrel_key} ${_tamrel_index})
        set(_tamrel_length ${_tamrel_folder_length})
      endif()
      math(EXPR _tamrel_index "${_tamrel_index} + 1")
    endforeach()
  endif()
  set(${out_var} ${${_tamrel_key}})
endmacro()

# Fails with the offending lines when a file of one of the folders (relative to root, listed from the
# ground floor up; a file belongs to the deepest listed folder that holds it) includes a file of the
# program that belongs to a folder further up the list: an include runs down the floors or stays on
# its own, so no two folders include each other.
function(tamrel_check_folder_floors root)
  set(folders ${ARGN})
  set(offenders "")
  set(globs "")
  foreach(folder IN LISTS folders)
    list(APPEND globs "${root}/${folder}/*.h" "${root}/${folder}/*.cpp")
  endforeach()
  file(GLOB_RECURSE files ${globs})
  list(REMOVE_DUPLICATES files)
  foreach(source IN LISTS files)
    cmake_path(GET source PARENT_PATH dir)
    _tamrel_floor_of("${root}" "${dir}" folders floor)
    _tamrel_program_includes("${root}" "${source}" lines included)
    set(bad "")
    foreach(line found IN ZIP_LISTS lines included)
      cmake_path(GET found PARENT_PATH found_dir)
      _tamrel_floor_of("${root}" "${found_dir}" folders found_floor)
      if(found_floor GREATER floor)
        list(GET folders ${found_floor} upper)
        list(APPEND bad "${line} (${upper})")
      endif()
    endforeach()
    list(GET folders ${floor} own)
    _tamrel_note_offender("${source}" " (${own})" bad)
  endforeach()
  _tamrel_fail_on_offenders("Includes that run up the floors of the folders (the order of TAMREL_SUBDIRS)"
                            "Move what the lower folder needs down, or hand it in as an argument.")
endfunction()

# Fails with the offending lines when one of the files (existing ones, as the closure gives them)
# includes a header of Qt Widgets or Qt Print Support; names_file lists those headers' names, one
# a line.
function(tamrel_check_widget_headers names_file)
  file(STRINGS "${names_file}" names)
  set(offenders "")
  foreach(source IN LISTS ARGN)
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*<")
    set(bad "")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>.*" "\\1" name "${line}")
      if(name MATCHES "^(QtWidgets|QtPrintSupport)(/|$)" OR name IN_LIST names)
        list(APPEND bad "${line}")
      endif()
    endforeach()
    _tamrel_note_offender("${source}" "" bad)
  endforeach()
  _tamrel_fail_on_offenders("Widget-free code includes headers of Qt Widgets"
                            "Move the widget code into a folder of windows (ui/, reports/view, a subsystem's windows).")
endfunction()

# The files a list file names, one a line, as absolute paths (a relative one is taken from root),
# with every file of the program they include.
function(_tamrel_listed_closure root list_file out_var)
  file(STRINGS "${list_file}" entries)
  set(files "")
  foreach(entry IN LISTS entries)
    cmake_path(ABSOLUTE_PATH entry BASE_DIRECTORY "${root}" NORMALIZE OUTPUT_VARIABLE path)
    list(APPEND files "${path}")
  endforeach()
  tamrel_layer_closure("${root}" files ${files})
  set(${out_var} ${files} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  if(DEFINED LIST)
    _tamrel_listed_closure("${ROOT}" "${LIST}" files)
    tamrel_check_layer_includes(${files})
    tamrel_check_platform_includes("${ROOT}" ${files})
  endif()
  if(DEFINED FREE)
    _tamrel_listed_closure("${ROOT}" "${FREE}" free)
    tamrel_check_layer_includes(${free})
    tamrel_check_widget_headers("${WIDGETS}" ${free})
  endif()
  if(DEFINED FLOORS)
    file(STRINGS "${FLOORS}" floors)
    tamrel_check_folder_floors("${ROOT}" ${floors})
  endif()
  if(DEFINED STAMP)
    file(TOUCH "${STAMP}")
  endif()
endif()
