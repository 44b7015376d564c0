// Handlers of this folder that have not landed yet: each does nothing until
// its real definition replaces it. Delete a line when you define the method.
#include "app/TForm1.h"

void TForm1::SetLogInfoGridColWidths() {}
