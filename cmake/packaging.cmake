# SPDX-License-Identifier: MIT
# Debian packages of what cmake --install installs, one per component, made
# by CPack from a build for the prefix /usr, as the "package" presets do:
#   cmake --preset package && cmake --build --preset package && cpack --preset package
# Their dependencies on other packages come from dpkg-shlibdeps.

set(ORVANTA_PACKAGE_MAINTAINER "The Orvanta developers <orvanta@example.org>" CACHE STRING
  "Maintainer the Debian packages name")

set(library_package liborvanta${ORVANTA_SOVERSION})
set(packages library development cli photos)
if(ORVANTA_BUILD_APP)
  list(APPEND packages bench)
endif()
if(ORVANTA_BUILD_INTEGRATIONS)
  list(APPEND packages gstreamer mlt python)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvanta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ORVANTA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${packages})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# The library's package tells dpkg-shlibdeps of programs built on it which
# package brings its soname, from this version on, and asks for the run of
# ldconfig that dpkg's trigger does once for all packages (CPack's scripts
# also call it themselves).
file(WRITE ${PROJECT_BINARY_DIR}/packaging/shlibs
  "liborvanta ${ORVANTA_SOVERSION} ${library_package} (>= ${PROJECT_VERSION})\n")
file(WRITE ${PROJECT_BINARY_DIR}/packaging/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA
  ${PROJECT_BINARY_DIR}/packaging/shlibs ${PROJECT_BINARY_DIR}/packaging/triggers)

# orvanta_package(COMPONENT NAME SECTION SUMMARY DESCRIPTION [DEPENDS components...])
# Names a component's package and says what it holds.
macro(orvanta_package component name section summary description)
  string(TOUPPER ${component} upper)
  set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${name})
  set(CPACK_DEBIAN_${upper}_PACKAGE_SECTION ${section})
  set(CPACK_COMPONENT_${upper}_DESCRIPTION "${summary}\n${description}")
  set(CPACK_COMPONENT_${upper}_DEPENDS ${ARGN})
endmacro()

# Descriptions: a summary, then lines of at most 79 characters.
set(about "Orvanta draws 176 picture transitions (stretches, slides, reveals, bars,
shreds, speckles, curves, sweeps, pivots, pushes, blinds, shapes, fade,
pixelate, dissolve and a channel mix) into the caller's pixel memory.")
orvanta_package(library ${library_package} libs "picture transitions library"
  "${about}\nThis package holds the shared library.")
orvanta_package(development liborvanta-dev libdevel "picture transitions library (development files)"
  "${about}\nThis package holds the C and C++ headers, the static library, the CMake
package and the pkg-config file." library)
orvanta_package(cli orvanta-cli graphics "render picture transitions to pictures, video and slideshows"
  "${about}\norvanta-cli draws any of them between two pictures or two clips into PNG
files, an animated WebP, a YUV4MPEG2 stream or a video file, and makes
slideshows, luma wipes and a gallery. It links FFmpeg's libraries, which
Debian builds under the GNU GPL.")
set(CPACK_DEBIAN_CLI_PACKAGE_RECOMMENDS orvanta-photos)
orvanta_package(photos orvanta-photos graphics "sample photographs for the Orvanta programs"
  "Thirteen photographs, public domain or CC0, each 420 x 275 pixels, that the
gallery of orvanta-cli and the Orvanta test bench reveal one after another
with the Orvanta picture transitions.")
set(CPACK_DEBIAN_PHOTOS_PACKAGE_ARCHITECTURE all)
orvanta_package(bench orvanta graphics "test bench of the Orvanta picture transitions"
  "${about}\nThe test bench plays them over a series of photographs, one effect after
another or at random." photos)
orvanta_package(gstreamer gstreamer1.0-orvanta video "GStreamer element of the Orvanta picture transitions"
  "${about}\nThe element orvantatransition shows one video stream, then one of the
transitions into a second.")
orvanta_package(mlt mlt-orvanta video "MLT transition of the Orvanta picture transitions"
  "${about}\nThe MLT transition orvanta draws any of them between two tracks.")
orvanta_package(python python3-orvanta python "Python module of the Orvanta picture transitions"
  "${about}\nimport orvanta draws any frame of any of them into numpy arrays.")
if(ORVANTA_BUILD_INTEGRATIONS)
  # The module is built for one version of Python, whose interpreter finds
  # numpy.
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
    "python3 (>= ${ORVANTA_PYTHON_VERSION}), python3 (<< ${ORVANTA_PYTHON_NEXT_VERSION}), python3-numpy")
  # Its byte code is compiled on installation and removed with the package,
  # as for Debian's own Python packages.
  set(package ${CPACK_DEBIAN_PYTHON_PACKAGE_NAME})
  foreach(script postinst prerm)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/debian-python-${script}.in
      ${PROJECT_BINARY_DIR}/packaging/python/${script} @ONLY
      FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    list(APPEND CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/packaging/python/${script})
  endforeach()
endif()

# Every package carries the licence and a changelog where Debian looks for
# them. They go into packages only: a plain cmake --install leaves them out.
set(copyright ${PROJECT_BINARY_DIR}/packaging/copyright)
# The licence's text as the copyright format writes it: indented by one
# space, with " ." for an empty line.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
set(licence_parts "^MIT License\n\nCopyright \\(c\\) ([^\n]*)\n\n(.*[^\n])\n*$")
string(REGEX REPLACE "${licence_parts}" "\\1" copyright_holder "${licence}")
string(REGEX REPLACE "${licence_parts}" "\\2" licence "${licence}")
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence " ${licence}")
# The two templates start with their own licence line, which the files
# Debian reads must not have.
macro(orvanta_configure_debian_file template output)
  file(READ ${PROJECT_SOURCE_DIR}/cmake/${template} text)
  string(FIND "${text}" "\n" first_line_end)
  math(EXPR rest "${first_line_end} + 1")
  string(SUBSTRING "${text}" ${rest} -1 text)
  string(CONFIGURE "${text}" text @ONLY)
  file(WRITE ${output} "${text}")
endmacro()
orvanta_configure_debian_file(debian-copyright.in ${copyright})
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
orvanta_configure_debian_file(debian-changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog)
orvanta_gzip(${PROJECT_BINARY_DIR}/packaging/changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
foreach(component ${packages})
  string(TOUPPER ${component} upper)
  install(FILES ${copyright} ${PROJECT_BINARY_DIR}/packaging/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME}
    COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

include(CPack)
