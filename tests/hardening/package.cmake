# The Debian package, installed into a scratch root with dpkg -x: every file in its standard place,
# Depends filled in, the AppStream file valid, and the game run headless from there finds its content
# under that root's share/stuntdrive and says the package's version.
#   cmake -DBUILD=build -DWORK=build/package-test -DCPACK=cpack -P package.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

run(${CPACK} -G DEB --config ${BUILD}/CPackConfig.cmake -B ${WORK}/pkg)
file(GLOB debs ${WORK}/pkg/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one .deb in ${WORK}/pkg, found: ${debs}")
endif()
run(dpkg-deb -f ${debs} Version)
string(STRIP "${out}" version)
run(dpkg-deb -f ${debs} Depends)
foreach(needed libc6 libsdl2 libcurl libssl fonts-dejavu-core xdg-utils)
  if(NOT out MATCHES "${needed}")
    message(FATAL_ERROR "Depends lacks ${needed}: ${out}")
  endif()
endforeach()

set(root ${WORK}/root)
run(dpkg -x ${debs} ${root})
foreach(f bin/stuntdrive share/stuntdrive/vehicles/catalogue.json share/stuntdrive/promotion/Data.xml
    share/applications/com.stuntdrive.game.desktop share/metainfo/com.stuntdrive.game.metainfo.xml
    share/icons/hicolor/16x16/apps/stuntdrive.png share/icons/hicolor/256x256/apps/stuntdrive.png
    share/man/man6/stuntdrive.6.gz share/doc/stuntdrive/README.md share/doc/stuntdrive/runner.md)
  if(NOT EXISTS ${root}/usr/${f})
    message(FATAL_ERROR "the package has no /usr/${f}")
  endif()
endforeach()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  run(${APPSTREAMCLI} validate --no-net ${root}/usr/share/metainfo/com.stuntdrive.game.metainfo.xml)
endif()

set(game ${CMAKE_COMMAND} -E env --unset=STUNTDRIVE_CONTENT SDL_AUDIODRIVER=dummy ${root}/usr/bin/stuntdrive)
run(${game} --version)
if(NOT out STREQUAL "stuntdrive ${version}\n")
  message(FATAL_ERROR "--version says '${out}', the package carries ${version}")
endif()
file(WRITE ${WORK}/run.script "wait 1\nexpect scene.name Menu\nquit\n")
run(${game} --headless --data-dir ${WORK}/data --seed 1 --clock 2026-01-01T12:00:00 --scene Menu
    --script ${WORK}/run.script --events ${WORK}/events.jsonl)
file(READ ${WORK}/events.jsonl events)
if(NOT events MATCHES "Content from ${root}/usr/share/stuntdrive\"")
  message(FATAL_ERROR "the installed game did not read its content from ${root}/usr/share/stuntdrive")
endif()
message(STATUS "stuntdrive ${version} installs from ${debs} and runs from ${root}")
