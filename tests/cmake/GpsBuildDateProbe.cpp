// Compiled on its own by the GpsBuildDate.Compile tests, each with a build
// date of its own, to see which dates stop the compile.
#include "gps/GpsBuildDate.h"
