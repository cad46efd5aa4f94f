# The browser build's libraries: SDL2, SQLite and Box2D built for wasm by scripts/web.sh into
# PENDRAKE_WEB_PREFIX, and the header-only ones from Debian's packages, reached through links in
# its include folder (the host's /usr/include as a whole would shadow emscripten's C library).
if(NOT PENDRAKE_WEB_PREFIX)
  message(FATAL_ERROR "PENDRAKE_WEB_PREFIX is not set: build the browser version with scripts/web.sh")
endif()
set(web_include ${PENDRAKE_WEB_PREFIX}/include)
set(web_lib ${PENDRAKE_WEB_PREFIX}/lib)

function(pendrake_web_library target file include)
  if(NOT EXISTS ${web_lib}/${file})
    message(FATAL_ERROR "${web_lib}/${file} is missing: scripts/web.sh builds it")
  endif()
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${web_lib}/${file}
                                             INTERFACE_INCLUDE_DIRECTORIES "${include}")
endfunction()

pendrake_web_library(SDL2::SDL2 libSDL2.a ${web_include}/SDL2)
pendrake_web_library(SQLite::SQLite3 libsqlite3.a ${web_include})
pendrake_web_library(box2d::box2d libbox2d.a ${web_include})

function(pendrake_web_headers target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARGN}")
endfunction()

pendrake_web_headers(nlohmann_json::nlohmann_json ${web_include}/headers)
pendrake_web_headers(CLI11::CLI11 ${web_include}/headers)
pendrake_web_headers(PkgConfig::STB ${web_include}/headers/stb)
pendrake_web_headers(tomlplusplus::tomlplusplus ${web_include}/headers)
# Debian ships toml++ compiled; in the browser it is built from its headers.
set_property(TARGET tomlplusplus::tomlplusplus PROPERTY INTERFACE_COMPILE_DEFINITIONS TOML_HEADER_ONLY=1)
include_directories(SYSTEM ${web_include}/headers)
add_compile_options(-Wno-deprecated-experimental-coroutine)
