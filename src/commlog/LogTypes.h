#pragma once
// Source and kind of a communications-log line. Plain enums with fixed values:
// callers may pass values outside the members and the line shows "UNK " / " ?? ".
enum TLogSource { lsRadio = 0, lsGps = 2, lsSystem = 4 };
enum TLogKind { lkSent = 0, lkReceived = 1, lkInfo = 2, lkAlert = 3 };
