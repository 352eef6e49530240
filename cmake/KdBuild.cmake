# What keeps the build cheap (ARCHITECTURE.md, "A cheap build"), set for every target in one place:
# each library and test program compiles its sources in unity batches, so the Qt headers and the
# inline code they pull in are parsed, instrumented and compiled once a batch, not once a file.
option(KD_UNITY "Compile each target's sources in batches" ON)
set(KD_UNITY_BATCH_SIZE 16 CACHE STRING "Sources in one unity batch")
if(KD_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # In a batch every source is an included file, which GCC takes for a header: it would warn about
  # each class of a source that holds a type of that source's anonymous namespace.
  add_compile_options(-Wno-subobject-linkage)
endif()

# A target may ask for smaller batches with its own KD_UNITY_BATCH_SIZE property.
function(kd_cheap_build_for target)
  get_target_property(batch ${target} KD_UNITY_BATCH_SIZE)
  if(NOT batch)
    set(batch ${KD_UNITY_BATCH_SIZE})
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${KD_UNITY} UNITY_BUILD_BATCH_SIZE ${batch})
  # A source with compile options of its own is compiled alone, under exactly those options.
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    get_source_file_property(options ${source} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
    if(options)
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# Applies the settings above to every library and program defined below `directory`; called once,
# after every target exists.
function(kd_cheap_build directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "EXECUTABLE")
      kd_cheap_build_for(${target})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    kd_cheap_build(${subdirectory})
  endforeach()
endfunction()
