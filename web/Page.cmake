# The page: index.html, its script, the wasm module and one data file holding the sprite atlases
# and the font, at the paths the game looks them up on the desktop.
set(web_dir ${PROJECT_SOURCE_DIR}/web)
target_sources(pendrake PRIVATE ${web_dir}/DebugHooks.cpp)
set_target_properties(pendrake PROPERTIES OUTPUT_NAME index SUFFIX ".html")
add_dependencies(pendrake pendrake_art)
target_link_options(pendrake PRIVATE
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sFETCH=1
  -sMINIFY_HTML=0
  -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=[FS,ccall,HEAPF64]
  -sEXPORTED_FUNCTIONS=[_main,_malloc,_free]
  -lidbfs.js
  --shell-file ${web_dir}/shell.html
  --pre-js ${web_dir}/pre.js
  --js-library ${web_dir}/library.js
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/art@${CMAKE_BINARY_DIR}/art"
  "SHELL:--exclude-file *.svg"
  "SHELL:--preload-file ${PENDRAKE_FONT}@${PENDRAKE_FONT}")
set_property(TARGET pendrake APPEND PROPERTY LINK_DEPENDS ${web_dir}/shell.html ${web_dir}/pre.js ${web_dir}/library.js)
