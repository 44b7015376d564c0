#pragma once
// The six-character Maidenhead locator of a position: fields of 20 degrees of
// longitude by 10 of latitude, squares of 2 by 1, subsquares of 5' by 2.5',
// subsquare letters in lower case (JN58sc).
#include <string>

// "ERROR" for a latitude outside -90..90, a longitude outside -180..180 (the
// bounds lie inside) or a value that is not finite. Every step truncates
// toward zero; nothing is rounded to the nearest, so a position on a
// subsquare's edge belongs to the subsquare north or east of it, and the
// corners (90, 180) and (-90, -180) give SS00aa and AA00aa.
std::string LatLonToGridSquare(double latitude, double longitude);
