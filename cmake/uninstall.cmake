# SPDX-License-Identifier: MIT
# Removes what the last `cmake --install` of this build put in place, as its
# install_manifest.txt lists it (DESTDIR included, when one was given),
# then the folders of ours that are left empty. Run as
#   cmake --build BUILD --target uninstall
# with the rights the install had (sudo for a system prefix).
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to remove: ${MANIFEST} is missing; it is written by cmake --install")
endif()
file(STRINGS "${MANIFEST}" installed)
set(folders "")
foreach(listed IN LISTS installed)
  # The manifest leaves DESTDIR out; an uninstall with the same DESTDIR
  # finds the files under it.
  set(file "$ENV{DESTDIR}${listed}")
  if(IS_SYMLINK "${file}" OR EXISTS "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
    if(EXISTS "${file}" OR IS_SYMLINK "${file}")
      message(FATAL_ERROR "Could not remove ${file}")
    endif()
  endif()
  # The folders that hold only what Orvanta installs: the photos, the
  # headers, the CMake package, the Python package, the MLT metadata.
  get_filename_component(folder "${file}" DIRECTORY)
  while(folder MATCHES "/[Oo]rvanta(/|$)")
    list(APPEND folders "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
# Deepest first, so that a folder emptied by its children goes too.
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  file(GLOB left "${folder}/*")
  if(IS_DIRECTORY "${folder}" AND NOT left)
    file(REMOVE_RECURSE "${folder}")
  elseif(IS_DIRECTORY "${folder}")
    message(STATUS "Keeping ${folder}: it holds files the install did not put there")
  endif()
endforeach()
