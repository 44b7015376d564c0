/*
 * Keeps UTC and local time as SYSTEMTIME records and does all arithmetic through QDateTime. Each
 * move converts a record to a UTC QDateTime, adds the milliseconds and converts back, so day,
 * month and year rollovers come out right.
 */
#include "support/FakeClock.h"

#include <QDateTime>
#include <QThread>

namespace {
SYSTEMTIME FromDateTime(const QDateTime& dt) {
    SYSTEMTIME t;
    t.wYear = dt.date().year();
    t.wMonth = dt.date().month();
    t.wDay = dt.date().day();
    // Qt counts Monday 1 to Sunday 7, so Sunday 7 becomes 0 and Monday 1 stays 1.
    t.wDayOfWeek = dt.date().dayOfWeek() % 7;
    t.wHour = dt.time().hour();
    t.wMinute = dt.time().minute();
    t.wSecond = dt.time().second();
    t.wMilliseconds = dt.time().msec();
    return t;
}
// Local records are read as UTC too, so adding milliseconds never crosses a daylight-saving
// change.
QDateTime ToDateTime(const SYSTEMTIME& t) {
    return QDateTime(QDate(t.wYear, t.wMonth, t.wDay),
                     QTime(t.wHour, t.wMinute, t.wSecond, t.wMilliseconds), Qt::UTC);
}
} // namespace

SYSTEMTIME MakeSystemTime(int year, int month, int day, int hour, int minute, int second, int ms) {
    SYSTEMTIME t;
    t.wYear = static_cast<std::uint16_t>(year);
    t.wMonth = static_cast<std::uint16_t>(month);
    t.wDay = static_cast<std::uint16_t>(day);
    t.wHour = static_cast<std::uint16_t>(hour);
    t.wMinute = static_cast<std::uint16_t>(minute);
    t.wSecond = static_cast<std::uint16_t>(second);
    t.wMilliseconds = static_cast<std::uint16_t>(ms);
    return t;
}

FakeClock::FakeClock() {
    utc = FromDateTime(QDateTime(QDate(2025, 3, 2), QTime(8, 0), Qt::UTC));
    // This gives 09:00 local time.
    local = FromDateTime(ToDateTime(utc).addSecs(3600));
}

bool FakeClock::SetSystemTime(const SYSTEMTIME& t) {
    // The call is recorded even when it is refused.
    setCalls.push_back(t);
    if (setResult)
        utc = t;
    return setResult;
}

void FakeClock::Sleep(unsigned milliseconds) {
    sleeps.push_back(milliseconds);
    Advance(milliseconds);
    if (realSleep)
        QThread::msleep(milliseconds);
}

void FakeClock::Advance(unsigned milliseconds) {
    ticks += milliseconds;
    utc = FromDateTime(ToDateTime(utc).addMSecs(milliseconds));
    local = FromDateTime(ToDateTime(local).addMSecs(milliseconds));
}
