# The web build's programs:
#   diskrider_web     the page's game (diskrider.js, .wasm, .data) into DISKRIDER_WEB_OUTPUT, from which
#                     tools/web-page.mjs makes the page (hashed names, index.html, service worker)
#   diskrider         the headless driver under node, reading and writing the real file system
#   diskrider_tests   the in-process tests under node
set(DISKRIDER_WEB_OUTPUT "${CMAKE_BINARY_DIR}/page" CACHE PATH "Where the page's program goes")
# What the page carries: tools/web.sh stages the assets with the sounds as Ogg Vorbis and the Latin
# face cut to the characters of the game's languages.
set(DISKRIDER_WEB_ASSETS "${CMAKE_SOURCE_DIR}/assets" CACHE PATH "The asset folder the page carries")
set(DISKRIDER_WEB_LATIN_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" CACHE FILEPATH
  "The Latin face the page carries")
set(web_dir "${CMAKE_CURRENT_LIST_DIR}")
set(latin_font "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")

file(GLOB WEB_SOURCES CONFIGURE_DEPENDS ${web_dir}/*.cpp)
list(FILTER WEB_SOURCES EXCLUDE REGEX "/WebLineBreaks\\.cpp$")  # in diskrider_render
add_executable(diskrider_web ${WEB_SOURCES})
target_link_libraries(diskrider_web PRIVATE diskrider_render)
set_target_properties(diskrider_web PROPERTIES OUTPUT_NAME diskrider SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY "${DISKRIDER_WEB_OUTPUT}")
target_link_options(diskrider_web PRIVATE
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString','ccall']"
  # SDL's Web Audio code calls these from its inline JavaScript, which cannot name what it needs (a
  # file: the names begin with a dollar sign, which no build tool passes on unharmed).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_dir}/page/library-functions.json"
  "SHELL:--pre-js ${web_dir}/page/pre.js"
  # The assets and the Latin face in the .data package, at the paths the game opens.
  "SHELL:--preload-file ${DISKRIDER_WEB_ASSETS}@/assets"
  "SHELL:--preload-file ${DISKRIDER_WEB_LATIN_FONT}@${latin_font}")
set_property(TARGET diskrider_web APPEND PROPERTY LINK_DEPENDS "${web_dir}/page/pre.js"
  "${web_dir}/page/library-functions.json")

# Node reads the asset folder and writes logs in place, like the native programs.
set(node_options -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 "SHELL:--pre-js ${web_dir}/page/node-pre.js")

add_executable(diskrider apps/diskrider/main.cpp)
target_link_libraries(diskrider PRIVATE diskrider_app)
target_compile_definitions(diskrider PRIVATE DISKRIDER_ASSET_DIR="${CMAKE_SOURCE_DIR}/assets")
set_target_properties(diskrider PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/node")
target_link_options(diskrider PRIVATE ${node_options})

# Tests that start the executable as a process (or fork) stay native, and so do those of tests/web,
# which compare this build's library additions with the host's library.
file(GLOB_RECURSE WEB_TEST_SOURCES CONFIGURE_DEPENDS tests/platform/*.cpp tests/game/*.cpp tests/support/*.cpp)
foreach(file ${WEB_TEST_SOURCES})
  file(READ "${file}" text)
  # So do those that set a POSIX TZ zone: emscripten's local time follows the JavaScript Date.
  if(text MATCHES "DISKRIDER_EXE|fork\\(|std::system\\(|setenv\\(\"TZ\"")
    list(REMOVE_ITEM WEB_TEST_SOURCES "${file}")
  endif()
endforeach()
# The browser's own line breaker is tested here too (natively ICU's is used).
list(APPEND WEB_TEST_SOURCES ${web_dir}/test/WebLineBreaksTest.cpp ${web_dir}/WebLineBreaks.cpp)
add_executable(diskrider_tests ${WEB_TEST_SOURCES})
target_include_directories(diskrider_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/apps)
target_include_directories(diskrider_tests SYSTEM PRIVATE ${BULLET_INCLUDE_DIRS})
target_link_libraries(diskrider_tests PRIVATE diskrider_app GTest::gtest_main ${BULLET_LIBRARIES} SQLite::SQLite3)
target_compile_definitions(diskrider_tests PRIVATE
  DISKRIDER_ASSET_DIR="${CMAKE_SOURCE_DIR}/assets"
  DISKRIDER_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
set_target_properties(diskrider_tests PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/node")
target_link_options(diskrider_tests PRIVATE ${node_options})
