# What keeps the build cheap (ARCHITECTURE.md, "A cheap build"), set for every target in one place:
# - unity builds: each library and test program compiles its sources in batches, so the Qt
#   headers and the inline code they pull in are compiled once a batch, not once a file;
# - precompiled headers per floor: a target reuses the headers precompiled by one of four hosts,
#   chosen by the richest Qt module it links (Core, Gui, Widgets; the test programs add
#   GoogleTest). A target with compile options of its own precompiles its own copy, since a
#   precompiled header is only valid under the flags it was made with.
option(KD_UNITY "Compile each target's sources in batches" ON)
# The hosts' sharing rests on how GCC checks a precompiled header (macros it never mentions may
# differ); other compilers (the fuzz build's clang) compile without them.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  option(KD_PCH "Precompile the headers each floor uses" ON)
else()
  option(KD_PCH "Precompile the headers each floor uses" OFF)
endif()
set(KD_UNITY_BATCH_SIZE 16 CACHE STRING "Sources in one unity batch")
if(KD_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # In a batch every source is an included file, which GCC takes for a header: it would warn about
  # each class of a source that holds a type of that source's anonymous namespace.
  add_compile_options(-Wno-subobject-linkage)
endif()

# Only headers that nearly every file of the floor uses belong here: a header in this list is
# parsed by every file of the floor, needed or not.
set(kd_pch_core
    <algorithm> <array> <chrono> <cmath> <cstdint> <functional> <map> <memory> <optional> <span>
    <string> <string_view> <utility> <vector>
    <QByteArray> <QDir> <QFile> <QObject> <QPointer> <QString> <QTimer> <QUrl> <QUuid>)
set(kd_pch_gui ${kd_pch_core} <QColor> <QImage> <QPainter> <QPainterPath> <QPointF> <QRectF>)
set(kd_pch_widgets ${kd_pch_gui} <QCheckBox> <QHBoxLayout> <QLabel> <QPushButton> <QToolButton> <QVBoxLayout>
    <QWidget>)
set(kd_pch_tests ${kd_pch_widgets} <gtest/gtest.h>)

# The host targets: one empty source each, linked like the floor, so their flags are the flags
# of the targets that reuse them.
function(kd_pch_host floor)
  set(source ${CMAKE_BINARY_DIR}/kd_pch_host.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// The host of a floor's precompiled headers.\n")
  endif()
  add_library(kd_pch_${floor} STATIC EXCLUDE_FROM_ALL ${source})
  target_link_libraries(kd_pch_${floor} PRIVATE ${ARGN})
  target_precompile_headers(kd_pch_${floor} PRIVATE ${kd_pch_${floor}})
endfunction()

# Every target this target links, directly or through others.
function(kd_link_closure target out)
  set(seen)
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(type ${current} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(TARGET ${link})
        get_target_property(aliased ${link} ALIASED_TARGET)
        if(aliased)
          set(link ${aliased})
        endif()
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(kd_cheap_build_for target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${KD_UNITY} UNITY_BUILD_BATCH_SIZE ${KD_UNITY_BATCH_SIZE})
  # A source with compile options of its own is compiled alone, under exactly those options.
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    get_source_file_property(options ${source} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
    if(options)
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON
                                                                                   SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
  if(NOT KD_PCH)
    return()
  endif()
  kd_link_closure(${target} closure)
  if(GTest::gmock IN_LIST closure OR GTest::gtest IN_LIST closure)
    set(floor tests)
  elseif(Qt6::Widgets IN_LIST closure)
    set(floor widgets)
  elseif(Qt6::Gui IN_LIST closure)
    set(floor gui)
  elseif(Qt6::Core IN_LIST closure)
    set(floor core)
  else()
    return()
  endif()
  get_target_property(options ${target} COMPILE_OPTIONS)
  get_target_property(host_options kd_pch_${floor} COMPILE_OPTIONS)
  if(NOT "${options}" STREQUAL "${host_options}")
    target_precompile_headers(${target} PRIVATE ${kd_pch_${floor}})
  else()
    target_precompile_headers(${target} REUSE_FROM kd_pch_${floor})
  endif()
endfunction()

# The hosts of the floors' precompiled headers; call before kd_cheap_build.
function(kd_pch_hosts)
  if(NOT KD_PCH)
    return()
  endif()
  kd_pch_host(core Qt6::Core)
  kd_pch_host(gui Qt6::Gui)
  kd_pch_host(widgets Qt6::Widgets)
  if(KD_TESTS)
    kd_pch_host(tests Qt6::Widgets GTest::gmock)
  endif()
endfunction()

# Applies the settings above to every library and program defined below `directory`; called once,
# after every target exists, so that the link lists are complete.
function(kd_cheap_build directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if((type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "EXECUTABLE") AND NOT target MATCHES "^kd_pch_")
      kd_cheap_build_for(${target})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    kd_cheap_build(${subdirectory})
  endforeach()
endfunction()
