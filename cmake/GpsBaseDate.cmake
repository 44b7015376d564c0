# The GPS base date: the first day of the 1024 GPS weeks (7168 days) that a
# receiver's dates are read in. A receiver counts weeks in ten bits, so once
# its firmware passes its rollover it reports dates 1024 weeks (or 2048) in the
# past; the console moves them forward into the weeks from this date. The date
# is fixed when the program is built and never taken from the PC's clock, which
# is the very clock the receiver's date may have to correct.
#
# It is the UTC date of SOURCE_DATE_EPOCH (seconds since 1970, the convention of
# reproducible builds) when that environment variable is set to a date no
# earlier than ZORV_RELEASE_DATE, else ZORV_RELEASE_DATE. SOURCE_DATE_EPOCH is read when CMake configures, not when
# the code compiles: set it before `cmake -S . -B <dir>` runs (`make build` runs
# that step every time). An empty SOURCE_DATE_EPOCH counts as unset.
#
# Result: ZORV_GPS_BASE_DAY (days since 1970-01-01) and ZORV_GPS_BASE_DATE
# (YYYY-MM-DD).

# Days since 1970-01-01 of a proleptic Gregorian date (year 1 and later).
function(zorv_days_from_civil out year month day)
  if(month LESS_EQUAL 2)
    math(EXPR y "${year} - 1")
    math(EXPR mp "${month} + 9")
  else()
    set(y ${year})
    math(EXPR mp "${month} - 3")
  endif()
  math(EXPR era "${y} / 400")
  math(EXPR yoe "${y} - ${era} * 400")
  math(EXPR doy "(153 * ${mp} + 2) / 5 + ${day} - 1")
  math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
  math(EXPR days "${era} * 146097 + ${doe} - 719468")
  set(${out} ${days} PARENT_SCOPE)
endfunction()

# YYYY-MM-DD of a day counted from 1970-01-01 (not before it).
function(zorv_civil_from_days out days)
  math(EXPR z "${days} + 719468")
  math(EXPR era "${z} / 146097")
  math(EXPR doe "${z} - ${era} * 146097")
  math(EXPR yoe "(${doe} - ${doe} / 1460 + ${doe} / 36524 - ${doe} / 146096) / 365")
  math(EXPR doy "${doe} - (365 * ${yoe} + ${yoe} / 4 - ${yoe} / 100)")
  math(EXPR mp "(5 * ${doy} + 2) / 153")
  math(EXPR d "${doy} - (153 * ${mp} + 2) / 5 + 1")
  if(mp LESS 10)
    math(EXPR m "${mp} + 3")
  else()
    math(EXPR m "${mp} - 9")
  endif()
  math(EXPR y "${yoe} + ${era} * 400")
  if(m LESS_EQUAL 2)
    math(EXPR y "${y} + 1")
  endif()
  # Leading zeros: the number after a "0" of padding, cut to two digits.
  string(LENGTH "0${m}" mlen)
  math(EXPR mfrom "${mlen} - 2")
  string(SUBSTRING "0${m}" ${mfrom} 2 m)
  string(LENGTH "0${d}" dlen)
  math(EXPR dfrom "${dlen} - 2")
  string(SUBSTRING "0${d}" ${dfrom} 2 d)
  set(${out} "${y}-${m}-${d}" PARENT_SCOPE)
endfunction()

# 1980-01-06, the first day of GPS time: no receiver reports a date before it.
zorv_days_from_civil(zorv_gps_epoch_day 1980 1 6)
# 9999-12-31: four-digit years, far inside the clock record's 16-bit year.
zorv_days_from_civil(zorv_last_base_day 9999 12 31)

if(NOT ZORV_RELEASE_DATE MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
  message(FATAL_ERROR "ZORV_RELEASE_DATE='${ZORV_RELEASE_DATE}' is not a date YYYY-MM-DD.")
endif()
set(zorv_y "${CMAKE_MATCH_1}")
set(zorv_m "${CMAKE_MATCH_2}")
set(zorv_d "${CMAKE_MATCH_3}")
zorv_days_from_civil(zorv_release_day ${zorv_y} ${zorv_m} ${zorv_d})
# A day that does not exist (2026-02-30) comes back as another date.
zorv_civil_from_days(zorv_back ${zorv_release_day})
if(NOT zorv_back STREQUAL ZORV_RELEASE_DATE)
  message(FATAL_ERROR "ZORV_RELEASE_DATE='${ZORV_RELEASE_DATE}' is not a real date.")
endif()
set(ZORV_GPS_BASE_DAY ${zorv_release_day})
set(zorv_base_source "the release date")

set(zorv_sde "$ENV{SOURCE_DATE_EPOCH}")
if(NOT zorv_sde STREQUAL "")
  # At most 12 digits keeps the arithmetic far from CMake's 64-bit limit.
  string(LENGTH "${zorv_sde}" zorv_sde_length)
  if(NOT zorv_sde MATCHES "^[0-9]+$" OR zorv_sde_length GREATER 12)
    message(FATAL_ERROR
      "SOURCE_DATE_EPOCH='${zorv_sde}' is not a count of seconds since 1970 "
      "(digits only, at most 12). It sets the GPS base date; unset it to use the "
      "release date ${ZORV_RELEASE_DATE}.")
  endif()
  math(EXPR zorv_sde_day "${zorv_sde} / 86400")
  zorv_civil_from_days(zorv_sde_date ${zorv_sde_day})
  # The source is never older than its release. An earlier value is a
  # placeholder (some build sandboxes set 1980-01-01 for every package), and
  # as a base it would move every receiver date decades back.
  if(zorv_sde_day LESS zorv_release_day)
    message(STATUS "SOURCE_DATE_EPOCH=${zorv_sde} (${zorv_sde_date}) lies before the release "
                   "date ${ZORV_RELEASE_DATE}; the GPS base date is the release date")
  else()
    set(ZORV_GPS_BASE_DAY ${zorv_sde_day})
    set(zorv_base_source "the UTC date of SOURCE_DATE_EPOCH=${zorv_sde}")
  endif()
endif()

zorv_civil_from_days(ZORV_GPS_BASE_DATE ${ZORV_GPS_BASE_DAY})
if(ZORV_GPS_BASE_DAY LESS zorv_gps_epoch_day OR ZORV_GPS_BASE_DAY GREATER zorv_last_base_day)
  message(FATAL_ERROR
    "GPS base date ${ZORV_GPS_BASE_DATE} (${zorv_base_source}) lies outside "
    "1980-01-06 (the start of GPS time) to 9999-12-31: every receiver date would be "
    "moved decades away. Set SOURCE_DATE_EPOCH or ZORV_RELEASE_DATE to the source's own date.")
endif()
message(STATUS "GPS base date: ${ZORV_GPS_BASE_DATE} (${zorv_base_source})")
