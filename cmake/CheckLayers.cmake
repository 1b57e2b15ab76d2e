# Fails when a folder of the core includes a folder of a higher layer, or when Qt appears outside the backend
# client. Run as a test: cmake -DROOT=<source folder> -P CheckLayers.cmake
#
# Layers, lowest first; a folder may include its own layer and those below. Foundation, Models and Services
# make the world model library, Engine, AI and Dispatch the engine library, Backend the backend client.
set(layers Foundation Models Services Engine AI Dispatch Backend)
# Folders outside the core (their files only, not their subfolders: bench/app belongs to the application) and
# the highest layer they may reach; only the backend may use Qt.
set(outside_folders tests/core bench)
set(outside_rank Dispatch)

if(NOT ROOT)
  message(FATAL_ERROR "Pass -DROOT=<source folder>")
endif()

set(violations "")

function(check_file file rank qt_allowed)
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  file(RELATIVE_PATH shown "${ROOT}" "${file}")
  foreach(line IN LISTS includes)
    if(line MATCHES "#[ \t]*include[ \t]*\"([A-Za-z]+)/")
      list(FIND layers "${CMAKE_MATCH_1}" target)
      if(target GREATER rank)
        string(STRIP "${line}" line)
        list(APPEND violations "${shown}: ${line} reaches the higher layer ${CMAKE_MATCH_1}")
      endif()
    elseif(NOT qt_allowed AND line MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z]|qcoro)")
      string(STRIP "${line}" line)
      list(APPEND violations "${shown}: ${line} uses Qt outside the backend client")
    endif()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

function(check_tree folder rank qt_allowed)
  if(ARGN STREQUAL "FLAT")
    file(GLOB files "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  else()
    file(GLOB_RECURSE files "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  endif()
  foreach(file IN LISTS files)
    check_file("${file}" ${rank} ${qt_allowed})
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

foreach(layer IN LISTS layers)
  list(FIND layers ${layer} rank)
  set(qt_allowed OFF)
  if(layer STREQUAL "Backend")
    set(qt_allowed ON)
  endif()
  check_tree("TessavoCore/${layer}" ${rank} ${qt_allowed})
endforeach()

list(FIND layers ${outside_rank} rank)
foreach(folder IN LISTS outside_folders)
  check_tree("${folder}" ${rank} OFF FLAT)
endforeach()

# Every folder of the core has its layer.
file(GLOB entries LIST_DIRECTORIES true "${ROOT}/TessavoCore/*")
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${entry}")
    get_filename_component(name "${entry}" NAME)
    list(FIND layers "${name}" rank)
    if(rank EQUAL -1)
      list(APPEND violations "TessavoCore/${name} has no layer: add it to cmake/CheckLayers.cmake")
    endif()
  endif()
endforeach()

if(violations)
  foreach(violation IN LISTS violations)
    message(NOTICE "${violation}")
  endforeach()
  list(LENGTH violations count)
  message(FATAL_ERROR "${count} layering violation(s)")
endif()
message(STATUS "Layering holds")
