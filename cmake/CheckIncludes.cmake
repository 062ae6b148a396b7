# Fails when a file of ours includes another by climbing out of its folder
# ("../"): such an include reaches past the layer's include folder, which
# holds only what the layer may see. Name the file from the top instead
# ("engine/core/World.h"), so that the layer fence judges it.
#   cmake -DSOURCE_DIR=src -DSTAMP=file -P CheckIncludes.cmake
file(GLOB_RECURSE files "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
set(found "")
foreach(f ${files})
  file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
  foreach(line ${lines})
    file(RELATIVE_PATH rel "${SOURCE_DIR}/.." "${f}")
    string(APPEND found "  ${rel}: ${line}\n")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "An include climbs out of its folder with \"../\"; name the file from src/ instead:\n${found}")
endif()
file(TOUCH "${STAMP}")
