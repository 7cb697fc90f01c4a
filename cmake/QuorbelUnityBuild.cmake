# A unity build compiles the .cpp files of one folder together, a few at a time,
# so the headers they share are parsed once per group instead of once per file.
# Because of this, the files of one folder never give two things of their own
# (in an anonymous namespace, or `static`) the same name.
option(QUORBEL_UNITY_BUILD "Compile each folder's sources together in small groups" ON)
set(QUORBEL_UNITY_GROUP_SIZE 24 CACHE STRING "Most .cpp files compiled together in one unit")

function(quorbel_unity_build target)
  if(NOT QUORBEL_UNITY_BUILD)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" OUTPUT_VARIABLE absolute)
    cmake_path(GET absolute PARENT_PATH folder)
    cmake_path(RELATIVE_PATH folder BASE_DIRECTORY "${CMAKE_SOURCE_DIR}")
    string(MAKE_C_IDENTIFIER "${folder}" folder_key)
    if(NOT DEFINED files_in_${folder_key})
      set(files_in_${folder_key} 0)
    endif()
    math(EXPR group "${files_in_${folder_key}} / ${QUORBEL_UNITY_GROUP_SIZE}")
    math(EXPR files_in_${folder_key} "${files_in_${folder_key}} + 1")
    set_source_files_properties(${source} TARGET_DIRECTORY ${target}
      PROPERTIES UNITY_GROUP "${folder_key}_${group}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # Types from a file's anonymous namespace now sit in an included file, which
  # GCC would warn about in every coroutine frame that holds one.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()
