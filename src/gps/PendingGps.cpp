// Handlers of this folder that have not landed yet: each does nothing until
// its real definition replaces it. Delete a line when you define the method.
#include "app/TForm1.h"

void TForm1::OpenGpsPort() {}
void TForm1::GpsSerPortComboChange() {}
void TForm1::GpsSerPortComboDropDown() {}
void TForm1::GpsSerBaudRateComboChange() {}
void TForm1::GpsSerResetButtonClick() {}
void TForm1::GpsSerCommOpen() {}
void TForm1::GpsSerCommClose() {}
void TForm1::GpsSerCommRxChar() {}
void TForm1::ProcessGpsSentence(const std::string&) {}
void TForm1::ProcessGPGGA_Sentence(const std::string&) {}
void TForm1::TimeSyncIntvlTimerTimer() {}
void TForm1::UpdateClockLabels() {}
void TForm1::LedTimerTimer() {}
void TForm1::SyncIntervalEditChange() {}
void TForm1::ProcessGPRMC_Sentence(const std::string&) {}
void TForm1::Button2Click() {}
