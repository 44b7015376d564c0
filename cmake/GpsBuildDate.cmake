# The date the receiver's 1024 GPS weeks are reckoned from (src/gps/GpsBuildDate.h
# turns it into days and stops the compile on a date that cannot be one): the
# release date ZORV_RELEASE_DATE, or the UTC date of SOURCE_DATE_EPOCH (seconds
# since 1970, the convention of reproducible builds) when that environment
# variable is set to a date no earlier. It is read when CMake configures, not
# when the code compiles: set it before `cmake -S . -B <dir>` runs (`make build`
# runs that step every time). An empty SOURCE_DATE_EPOCH counts as unset.
#
# Result: ZORV_GPS_BUILD_DATE, the text YYYY-MM-DD.

set(zorv_iso_date "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
if(NOT ZORV_RELEASE_DATE MATCHES "${zorv_iso_date}")
  message(FATAL_ERROR "ZORV_RELEASE_DATE='${ZORV_RELEASE_DATE}' is not a date YYYY-MM-DD.")
endif()
set(ZORV_GPS_BUILD_DATE "${ZORV_RELEASE_DATE}")
set(zorv_build_date_source "the release date")

set(zorv_sde "$ENV{SOURCE_DATE_EPOCH}")
if(NOT zorv_sde STREQUAL "")
  string(LENGTH "${zorv_sde}" zorv_sde_length)
  if(NOT zorv_sde MATCHES "^[0-9]+$" OR zorv_sde_length GREATER 12)
    message(FATAL_ERROR
      "SOURCE_DATE_EPOCH='${zorv_sde}' is not a count of seconds since 1970 "
      "(digits only, at most 12). It sets the GPS build date; unset it to use the "
      "release date ${ZORV_RELEASE_DATE}.")
  endif()
  # With SOURCE_DATE_EPOCH set, CMake stamps that time instead of the clock's.
  string(TIMESTAMP zorv_sde_date "%Y-%m-%d" UTC)
  if(NOT zorv_sde_date MATCHES "${zorv_iso_date}")
    message(FATAL_ERROR
      "SOURCE_DATE_EPOCH=${zorv_sde} is the date ${zorv_sde_date}, past 9999-12-31.")
  endif()
  # The source is never older than its release. An earlier value is a
  # placeholder (some build sandboxes set 1980-01-01 for every package), and
  # would have receiver dates that the PC's clock does not confirm moved
  # decades back.
  if(zorv_sde_date STRLESS ZORV_RELEASE_DATE)
    message(STATUS "SOURCE_DATE_EPOCH=${zorv_sde} (${zorv_sde_date}) lies before the release "
                   "date ${ZORV_RELEASE_DATE}; the GPS build date is the release date")
  else()
    set(ZORV_GPS_BUILD_DATE "${zorv_sde_date}")
    set(zorv_build_date_source "the UTC date of SOURCE_DATE_EPOCH=${zorv_sde}")
  endif()
endif()
message(STATUS "GPS build date: ${ZORV_GPS_BUILD_DATE} (${zorv_build_date_source})")
