# Runs cmake/GpsBaseDate.cmake as the configure step does, with the release
# date given as -DZORV_RELEASE_DATE=... and SOURCE_DATE_EPOCH from the
# environment, and prints what the build would get.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/GpsBaseDate.cmake)
message(STATUS "probe: day ${ZORV_GPS_BASE_DAY} date ${ZORV_GPS_BASE_DATE}")
