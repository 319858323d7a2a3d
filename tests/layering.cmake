# Fails when a file includes a header its layer may not see. Third-party headers: SDL/OpenGL/ImGui
# only in frontend/, Bullet/curl only in platform/. Our own folders, each seeing only what is below
# it:
#   platform/   itself
#   save/       platform/
#   core/       platform/, save/
#   menus/, gameplay/, results/, monetisation/, promotion/, horse/   platform/, save/, core/ (not each other)
#   frontend/   platform/
#   app/        everything
# Run as a script: cmake -DROOT=<source dir> -P layering.cmake
cmake_minimum_required(VERSION 3.25)
include(${ROOT}/game/GameFolders.cmake)
set(ALL_DIRS platform frontend app ${GAME_DIRS})

# What a file in `dir` may include from our own folders.
function(allowed_dirs dir out)
  if(dir STREQUAL "platform")
    set(allowed platform)
  elseif(dir STREQUAL "${GAME_SAVE_DIR}")
    set(allowed platform ${GAME_SAVE_DIR})
  elseif(dir STREQUAL "${GAME_CORE_DIR}")
    set(allowed platform ${GAME_SAVE_DIR} ${GAME_CORE_DIR})
  elseif(dir IN_LIST GAME_SUBSYSTEM_DIRS)
    set(allowed platform ${GAME_SAVE_DIR} ${GAME_CORE_DIR} ${dir})
  elseif(dir STREQUAL "frontend")
    set(allowed platform frontend)
  else()  # app/, game/
    set(allowed ${ALL_DIRS})
  endif()
  set(${out} ${allowed} PARENT_SCOPE)
endfunction()

set(violations "")
file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/*.h ${ROOT}/*.cpp)
foreach(f ${sources})
  if(f MATCHES "^(build|tests|bench|fuzz)")
    continue()
  endif()
  string(REGEX MATCH "^[^/]+" dir "${f}")
  allowed_dirs("${dir}" allowed)
  file(STRINGS ${ROOT}/${f} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${includes})
    if(line MATCHES "(SDL|GL/|imgui|glad)" AND NOT f MATCHES "^frontend/")
      list(APPEND violations "${f}: ${line}")
    endif()
    if(line MATCHES "(btBullet|Bullet|bullet/|curl/)" AND NOT f MATCHES "^platform/")
      list(APPEND violations "${f}: ${line}")
    endif()
    if(line MATCHES "\"([^/\"]+)/")
      set(target "${CMAKE_MATCH_1}")
      if(target IN_LIST ALL_DIRS AND NOT target IN_LIST allowed)
        string(REPLACE ";" "/, " seen "${allowed}")
        list(APPEND violations "${f}: ${line} (${dir}/ sees only ${seen}/)")
      endif()
    endif()
  endforeach()
endforeach()
if(violations)
  string(REPLACE ";" "\n  " text "${violations}")
  message(FATAL_ERROR "Layering violations:\n  ${text}")
endif()
message(STATUS "layering ok")
