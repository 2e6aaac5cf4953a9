# SPDX-License-Identifier: MIT
# Fails when a layer includes one above it. Run as
#   cmake -DSOURCE_DIR=<repository> -P cmake/check_layers.cmake
#
# The layers, bottom up: platform/, engine/, the public API (include/orvanta/
# and api/), then tools/ and app/, with the integrations over the public API.
# Each folder below may include only what its rules allow:
#   platform/  nothing of the engine or above;
#   engine/    nothing of the public API, the tools or the test bench;
#   and only app/ (and its tests) include Qt. engine/ and platform/ include
#   none of FFmpeg, GStreamer, MLT or Python either.

cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers.cmake needs -DSOURCE_DIR=<repository>")
endif()

set(upward_of_platform "engine/|api/|tools/|app/|orvanta/|integrations/|python/")
set(upward_of_engine "api/|tools/|app/|orvanta/|integrations/|python/")
set(qt "Q[A-Za-z]+|Qt[A-Za-z]+/")
set(outside_libraries "libav[a-z]+/|libsw[a-z]+/|gst/|framework/mlt|mlt\\+\\+/|Python\\.h|pybind11/")

# folder | forbidden include pattern | what the rule says
set(rules
  "platform|${upward_of_platform}|platform/ includes a layer above it"
  "engine|${upward_of_engine}|engine/ includes a layer above it"
  "platform|${outside_libraries}|platform/ includes a library only an integration or tool may use"
  "engine|${outside_libraries}|engine/ includes a library only an integration or tool may use"
  "platform|${qt}|only app/ includes Qt"
  "engine|${qt}|only app/ includes Qt"
  "include|${qt}|only app/ includes Qt"
  "api|${qt}|only app/ includes Qt"
  "tools|${qt}|only app/ includes Qt"
  "integrations|${qt}|only app/ includes Qt"
  "python|${qt}|only app/ includes Qt")

set(violations "")
foreach(rule IN LISTS rules)
  string(REPLACE "|" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(LENGTH parts count)
  math(EXPR last "${count} - 1")
  list(GET parts ${last} reason)
  list(SUBLIST parts 1 -1 middle)
  list(REMOVE_AT middle -1)
  list(JOIN middle "|" pattern)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.hpp"
       "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.cc" "${SOURCE_DIR}/${folder}/*.c")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](${pattern})")
    foreach(line IN LISTS includes)
      file(RELATIVE_PATH where "${SOURCE_DIR}" "${file}")
      string(STRIP "${line}" line)
      string(APPEND violations "  ${where}: ${line}  (${reason})\n")
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes that break the layering:\n${violations}")
endif()
