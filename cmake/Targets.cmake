# How targets are made: each lists its sources by name (a new file is added to its folder's
# CMakeLists.txt; scripts/check-sources-built.sh, the every_source_built test, finds one that was
# not), and each sees only the headers of the layers it may use.
#
# Headers are included by their path from the repository's root ("format/KeyRecord.h"), so the
# root itself cannot be an include folder: it would show every folder to every target. Instead a
# target gets an include view of its own in the build tree, a folder holding links to just the
# source folders it owns. A library exposes its view to what links it, so a target sees its own
# folders and those of the libraries it links, and nothing else: "workflow/..." included from
# device/ is not found, and no core library links Qt, so <QString> is not found either.

# kv_include_view(TARGET PUBLIC|PRIVATE|INTERFACE FOLDER...): FOLDERs (paths from the
# repository's root) become visible to TARGET, and with PUBLIC or INTERFACE to what links it.
function(kv_include_view target scope)
  set(view ${PROJECT_BINARY_DIR}/include-views/${target})
  # Made anew at each configure, so a folder taken off the list is no longer seen.
  file(REMOVE_RECURSE ${view})
  foreach(folder ${ARGN})
    if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${folder})
      message(FATAL_ERROR "kv_include_view(${target}): no folder ${folder}")
    endif()
    get_filename_component(parent ${view}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${view}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${view})
endfunction()

# kv_core_library(NAME SOURCE...): the static library of the current folder, built from the
# SOURCEs named (paths from the folder), its headers beside them. What it may use is linked
# after it, in its CMakeLists.txt.
function(kv_core_library name)
  add_library(${name} STATIC ${ARGN})
  target_link_libraries(${name} PUBLIC kv_settings)
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  kv_include_view(${name} PUBLIC ${folder})
endfunction()
