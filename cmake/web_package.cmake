# SPDX-License-Identifier: MIT
# The npm package and its playground, built by web/scripts/build with
# Debian's Emscripten into build/<preset>/web: package/ is what `npm pack`
# would pack, playground/ the static page. The script's own build is
# incremental, so a build with nothing changed costs a second.
find_program(ORVANTA_EMCMAKE emcmake)
find_program(ORVANTA_ESBUILD esbuild)
find_program(ORVANTA_NODE node)
if(NOT ORVANTA_EMCMAKE OR NOT ORVANTA_ESBUILD OR NOT ORVANTA_NODE)
  message(FATAL_ERROR "the web package needs emscripten, esbuild and node (scripts/setup installs them); "
                      "-DORVANTA_BUILD_WEB=OFF leaves it out")
endif()
set(ORVANTA_WEB_JOBS 3 CACHE STRING "Compilers the WebAssembly build runs at once")
set(ORVANTA_WEB_DIR ${CMAKE_BINARY_DIR}/web)
add_custom_target(orvanta_web_package ALL
  COMMAND ${CMAKE_COMMAND} -E env ORVANTA_WEB_BUILD_DIR=${ORVANTA_WEB_DIR}/wasm ORVANTA_WEB_JOBS=${ORVANTA_WEB_JOBS}
          ORVANTA_WERROR=$<IF:$<BOOL:${ORVANTA_WERROR}>,ON,OFF>
          bash ${PROJECT_SOURCE_DIR}/web/scripts/build ${ORVANTA_WEB_DIR}/package
  COMMAND bash ${PROJECT_SOURCE_DIR}/web/scripts/build-playground ${ORVANTA_WEB_DIR}/package ${ORVANTA_WEB_DIR}/playground
  COMMENT "Building the WebAssembly package and the playground"
  VERBATIM)
# The gallery copies the playground from here into its folder.
install(DIRECTORY ${ORVANTA_WEB_DIR}/playground DESTINATION ${CMAKE_INSTALL_DATADIR}/orvanta COMPONENT cli)
