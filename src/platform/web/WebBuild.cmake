# The web build: the same game compiled to WebAssembly by emscripten, into build-web/www/.
# Its libraries come from tools/web/deps.sh (Debian's sources built for wasm), never from emscripten's ports.
set(KITEDUEL_WEB_DEPS "${CMAKE_BINARY_DIR}/deps/prefix" CACHE PATH "The wasm libraries' prefix (tools/web/deps.sh)")
set(KITEDUEL_WEB_OUT "${CMAKE_BINARY_DIR}/www" CACHE PATH "Where the page goes")
set(WEB_DIR ${CMAKE_SOURCE_DIR}/src/platform/web)
set(DEPS ${KITEDUEL_WEB_DEPS})

# The coroutines come from libc++ 13's <experimental/coroutine> on purpose (WebCompat.h): no warning for it.
add_compile_options(-Wall -Wextra -Wno-deprecated-experimental-coroutine -include ${WEB_DIR}/WebCompat.h)
include_directories(BEFORE SYSTEM ${WEB_DIR}/compat)
include_directories(SYSTEM ${DEPS}/include ${DEPS}/include/SDL2 ${DEPS}/include/bullet)

file(GLOB_RECURSE CORE_SOURCES CONFIGURE_DEPENDS
  src/engine/*.cpp src/services/*.cpp src/sandbox/*.cpp src/game/*.cpp src/scenes/*.cpp src/playtest/*.cpp)
# The glue every platform shares, and the browser's own; never the desktop's.
file(GLOB PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp src/platform/web/*.cpp)
list(APPEND CORE_SOURCES ${PLATFORM_SOURCES})
# The desktop's HTTPS transport (libcurl) and OpenSSL signature: the browser's fetch and our own HMAC instead.
list(REMOVE_ITEM CORE_SOURCES ${CMAKE_SOURCE_DIR}/src/services/analytics/CollectorConnection.cpp)
add_library(kiteduel_core STATIC ${CORE_SOURCES})
target_include_directories(kiteduel_core PUBLIC src)
target_compile_definitions(kiteduel_core PUBLIC ${IDENTITY_DEFINITIONS} KITEDUEL_ASSET_DIR="/assets")

# The desktop composition, its file checks and entry point stay out; the web's own are WebGame and WebMain.
file(GLOB APP_SOURCES CONFIGURE_DEPENDS src/app/*.cpp)
list(REMOVE_ITEM APP_SOURCES ${CMAKE_SOURCE_DIR}/src/app/main.cpp ${CMAKE_SOURCE_DIR}/src/app/Game.cpp
  ${CMAKE_SOURCE_DIR}/src/app/ProtectedFiles.cpp)
add_executable(kiteduel ${APP_SOURCES})
target_link_libraries(kiteduel PRIVATE kiteduel_core
  ${DEPS}/lib/libSDL2_ttf.a ${DEPS}/lib/libSDL2_mixer.a ${DEPS}/lib/libSDL2_image.a ${DEPS}/lib/libSDL2.a
  ${DEPS}/lib/libfreetype.a ${DEPS}/lib/libpng16.a ${DEPS}/lib/libz.a
  ${DEPS}/lib/libBulletDynamics.a ${DEPS}/lib/libBulletCollision.a ${DEPS}/lib/libLinearMath.a
  ${DEPS}/lib/libsqlite3.a)
# SDL's audio needs these from emscripten's JS library; a file, since a $ does not survive make's escaping.
file(WRITE ${CMAKE_BINARY_DIR}/library-funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]")
set(FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
target_link_options(kiteduel PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sFETCH=1 -lidbfs.js -sENVIRONMENT=web "-sEXPORTED_RUNTIME_METHODS=['ccall']" "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library-funcs.json
  "SHELL:--pre-js ${WEB_DIR}/page/pre.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets" "SHELL:--preload-file ${FONT}@${FONT}")
set_target_properties(kiteduel PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${KITEDUEL_WEB_OUT}
  LINK_DEPENDS "${WEB_DIR}/page/pre.js")

# The page around it: our own (emcc's HTML output crashes its minifier at -O2), the manifest, the icons and
# the offline worker, whose cache name follows the build so a new build replaces the old one.
file(GLOB PAGE_FILES CONFIGURE_DEPENDS ${WEB_DIR}/page/*)
list(REMOVE_ITEM PAGE_FILES ${WEB_DIR}/page/pre.js)
add_custom_command(TARGET kiteduel POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${PAGE_FILES} ${KITEDUEL_WEB_OUT}/
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/web/icons.py ${CMAKE_SOURCE_DIR}/assets ${KITEDUEL_WEB_OUT}
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/web/stamp.py ${KITEDUEL_WEB_OUT}
  VERBATIM)

# The floor the page's frame pacing is measured against (tools/web/measure.js): clear and present only.
add_executable(kiteduel_floor_clear bench/floors/WebClearFloor.cpp)
target_link_libraries(kiteduel_floor_clear PRIVATE ${DEPS}/lib/libSDL2.a)
target_link_options(kiteduel_floor_clear PRIVATE -sENVIRONMENT=web
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library-funcs.json)
set_target_properties(kiteduel_floor_clear PROPERTIES SUFFIX ".js" OUTPUT_NAME floor
  RUNTIME_OUTPUT_DIRECTORY ${KITEDUEL_WEB_OUT}/floor)
add_custom_command(TARGET kiteduel_floor_clear POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_DIR}/floor.html ${KITEDUEL_WEB_OUT}/floor/index.html VERBATIM)
