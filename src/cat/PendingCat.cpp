// Handlers of this folder that have not landed yet: each does nothing until
// its real definition replaces it. Delete a line when you define the method.
#include "app/TForm1.h"

void TForm1::OpenCatPort() {}
void TForm1::SendCatCommand(const std::string&) {}
void TForm1::PowerOnRadio() {}
void TForm1::SendStartupQueries() {}
void TForm1::SerialComPortComboChange() {}
void TForm1::SerialComPortComboDropDown() {}
void TForm1::BaudRateComboChange() {}
void TForm1::SerialResetButtonClick() {}
void TForm1::CatSerCommOpen() {}
void TForm1::CatSerCommClose() {}
void TForm1::CatSerCommRxChar() {}
void TForm1::Button1Click() {}
void TForm1::ProcessCatReply(const std::string&) {}
void TForm1::ProcessFA_Reply(const std::string&) {}
void TForm1::ProcessFB_Reply(const std::string&) {}
void TForm1::ProcessPS_Reply(const std::string&) {}
void TForm1::ProcessID_Reply(const std::string&) {}
void TForm1::CatPollTimerTimer() {}
void TForm1::ProcessRM_Reply(const std::string&) {}
void TForm1::ProcessTX_Reply(const std::string&) {}
void TForm1::ResetMeters() {}
void TForm1::PwrButtonClick() {}
void TForm1::UsrCheckBoxClick(int) {}
void TForm1::UsrButtonCaptionEditChange(int) {}
void TForm1::UserButtonClick(int) {}
int TForm1::ParseInt(const std::string&) { return 0; }
std::array<TForm1::UserButtonMember, 5> TForm1::UserButtons() const { return {}; }
