# Runs cmake/GpsBuildDate.cmake as the configure step does, with the release
# date given as -DZORV_RELEASE_DATE=... and SOURCE_DATE_EPOCH from the
# environment, and prints what the build would hand to the code.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/GpsBuildDate.cmake)
message(STATUS "probe: date ${ZORV_GPS_BUILD_DATE}")
