# SPDX-License-Identifier: MIT
# Files installed compressed, as man reads manual pages and as Debian's
# packages carry them and their changelogs.

# orvanta_gzip(SOURCE COMPRESSED): builds COMPRESSED from SOURCE with every
# build, reproducibly (no name or time in it).
function(orvanta_gzip source compressed)
  get_filename_component(name ${compressed} NAME)
  add_custom_command(OUTPUT ${compressed}
    COMMAND gzip -9nc ${source} > ${compressed}
    DEPENDS ${source}
    VERBATIM)
  add_custom_target(compressed_${name} ALL DEPENDS ${compressed})
endfunction()

# orvanta_install_manual_page(PAGE COMPONENT): installs the manual page PAGE
# (its full path, such as .../orvanta-cli.1) into its section's folder.
function(orvanta_install_manual_page page component)
  get_filename_component(name ${page} NAME)
  string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section ${name})
  orvanta_gzip(${page} ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section}
    COMPONENT ${component})
endfunction()
