# Where warnings are errors in the program's own code (TAMREL_WARNINGS_AS_ERRORS, which sets
# CMAKE_COMPILE_WARNING_AS_ERROR in CMakeLists.txt before the folders' targets are made), what Qt's
# moc writes for a target (<target>_autogen/mocs_compilation.cpp, which includes the moc_*.cpp of
# its headers) is compiled with the same warnings but never stops the build: its text is Qt's, and
# the next Qt release may write it otherwise. The tree's moc output builds without a warning today. A .moc file that a
# source includes for a class of its own is compiled as part of that source, under its rule.

# Exempts from warnings-as-errors the moc output of every target defined in dir and its subfolders.
function(tamrel_moc_output_warns_only dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT automoc)
      continue()
    endif()
    get_target_property(autogen_dir ${target} AUTOGEN_BUILD_DIR)
    if(NOT autogen_dir)
      get_target_property(binary_dir ${target} BINARY_DIR)
      set(autogen_dir "${binary_dir}/${target}_autogen")
    endif()
    set_source_files_properties("${autogen_dir}/mocs_compilation.cpp" DIRECTORY "${dir}"
      PROPERTIES COMPILE_OPTIONS -Wno-error)
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    tamrel_moc_output_warns_only("${sub}")
  endforeach()
endfunction()
