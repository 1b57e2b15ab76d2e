# Fails when a folder of the core includes a folder of a higher layer, when Qt appears outside the backend
# client, or when a folder of the application includes a higher layer of the application.
# Run as a test: cmake -DROOT=<source folder> -P CheckLayers.cmake
# The views may include neither the whole view model nor the engine or the backend client beyond a few headers
# of plain values; -DLIST_VIEW_CORE=ON also lists every include of the core's engine or backend client in them.
# The server sync's files may not include the whole view model either.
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

# The application: the same rule over its own layers, each of which may also include all of the core. A
# subfolder belongs to its top folder; files at the top (main.cpp) may include everything. The application and
# the core both have a Services folder: an include means the core's only when the header is there and not in
# the application.
set(app_layers Platform Services ViewModels Views)
list(FIND app_layers Views views_rank)
set(view_core_reads "")
# The views read the core only through the view model's side: no view includes the whole view model, nor the
# engine, the computer factions, the dispatcher or the backend client, except these headers of plain values
# (an error type, a status enum) that carry nothing reaching the core's behaviour; nor the object answering
# every presenter's source (handed to a presenter as its source, never included).
set(view_forbidden ViewModels/GameViewModel.h ViewModels/PresenterSources.h)
set(view_core_folders Engine AI Dispatch Backend)
set(view_core_values Engine/GameEngineError.h Backend/ShardSyncStatus.h)
# The server sync works on the parts and the host it is handed (SyncSurroundings), so that it and the view model
# can be read and changed apart: none of its files includes the whole view model.
set(sync_files "^TessavoApp/ViewModels/ServerMultiplayerSync(\\+[A-Za-z]+)?\\.(h|cpp)$")
set(sync_forbidden ViewModels/GameViewModel.h)
# The diorama draws on the map's board through the board's own decorations interface, never the other way round:
# nothing in the map includes the diorama (what puts the two together stands above both).

function(check_app_file file rank)
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  file(RELATIVE_PATH shown "${ROOT}" "${file}")
  foreach(line IN LISTS includes)
    if(NOT line MATCHES "#[ \t]*include[ \t]*\"(([A-Za-z]+)/[^\"]*)\"")
      continue()
    endif()
    set(path "${CMAKE_MATCH_1}")
    set(folder "${CMAKE_MATCH_2}")
    string(STRIP "${line}" line)
    if(shown MATCHES "${sync_files}")
      list(FIND sync_forbidden "${path}" forbidden)
      if(NOT forbidden EQUAL -1)
        list(APPEND violations "${shown}: ${line} ties the server sync to the whole view model")
      endif()
    endif()
    if(shown MATCHES "^TessavoApp/Views/Map/" AND path MATCHES "^Views/Diorama/")
      list(APPEND violations "${shown}: ${line} reaches up into the diorama")
    endif()
    list(FIND app_layers "${folder}" target)
    if(EXISTS "${ROOT}/TessavoCore/${path}" AND NOT EXISTS "${ROOT}/TessavoApp/${path}")
      set(target -1)
    endif()
    if(rank EQUAL views_rank)
      list(FIND view_forbidden "${path}" forbidden)
      list(FIND view_core_folders "${folder}" core)
      list(FIND view_core_values "${path}" value)
      if(NOT forbidden EQUAL -1)
        list(APPEND violations "${shown}: ${line} reaches past the view model's parts")
      elseif(NOT core EQUAL -1 AND target EQUAL -1)
        if(LIST_VIEW_CORE)
          list(APPEND view_core_reads "${shown}: ${line}")
        endif()
        if(value EQUAL -1)
          list(APPEND violations "${shown}: ${line} reads the core past the view model")
        endif()
      endif()
    endif()
    if(target EQUAL -1)
      continue()
    elseif(target GREATER rank)
      list(APPEND violations "${shown}: ${line} reaches the higher layer ${folder}")
    endif()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
  set(view_core_reads "${view_core_reads}" PARENT_SCOPE)
endfunction()

if(IS_DIRECTORY "${ROOT}/TessavoApp")
  file(GLOB entries LIST_DIRECTORIES true "${ROOT}/TessavoApp/*")
  foreach(entry IN LISTS entries)
    if(NOT IS_DIRECTORY "${entry}")
      continue()
    endif()
    get_filename_component(name "${entry}" NAME)
    file(GLOB_RECURSE files "${entry}/*.h" "${entry}/*.cpp")
    list(FIND app_layers "${name}" rank)
    if(rank EQUAL -1)
      # Folders without code (the desktop entry, resources) need no layer.
      if(files)
        list(APPEND violations "TessavoApp/${name} has no layer: add it to cmake/CheckLayers.cmake")
      endif()
      continue()
    endif()
    foreach(file IN LISTS files)
      check_app_file("${file}" ${rank})
    endforeach()
  endforeach()
endif()

if(view_core_reads)
  list(LENGTH view_core_reads count)
  message(NOTICE "${count} include(s) of the engine or the backend client in the views:")
  foreach(read IN LISTS view_core_reads)
    message(NOTICE "  ${read}")
  endforeach()
endif()

if(violations)
  foreach(violation IN LISTS violations)
    message(NOTICE "${violation}")
  endforeach()
  list(LENGTH violations count)
  message(FATAL_ERROR "${count} layering violation(s)")
endif()
message(STATUS "Layering holds")
