// The radio power button and the five user command buttons.
#include <QCheckBox>

#include "app/TForm1.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/instruments/AdvSmoothToggleButton.h"
#include "platform/instruments/VrPowerButton.h"
#include "platform/system/Timer.h"

void TForm1::PwrButtonClick() {
    // The click has already flipped the lamp: it says what the operator wants.
    if (PwrButton->Active()) {
        PowerOnRadio();
        return;
    }
    SendCatCommand("PS0;");
    CatPollTimer->SetEnabled(false);
    ResetMeters();
}

std::array<TForm1::UserButtonMember, 5> TForm1::UserButtons() const {
    return {{
        {User1_Button, Usr1_CheckBox, Usr1_ButtonCaptionEdit, Usr1_ButtonCommandEdit},
        {User2_Button, Usr2_CheckBox, Usr2_ButtonCaptionEdit, Usr2_ButtonCommandEdit},
        {User3_Button, Usr3_CheckBox, Usr3_ButtonCaptionEdit, Usr3_ButtonCommandEdit},
        {User4_Button, Usr4_CheckBox, Usr4_ButtonCaptionEdit, Usr4_ButtonCommandEdit},
        {User5_Button, Usr5_CheckBox, Usr5_ButtonCaptionEdit, Usr5_ButtonCommandEdit},
    }};
}

void TForm1::UsrCheckBoxClick(int member) {
    const UserButtonMember m = UserButtons().at(size_t(member));
    if (m.CheckBox->isChecked()) {
        m.Button->setVisible(true);
        m.Button->SetCaption(m.CaptionEdit->Text());
    } else {
        m.Button->setVisible(false);
    }
}

void TForm1::UsrButtonCaptionEditChange(int member) {
    const UserButtonMember m = UserButtons().at(size_t(member));
    m.Button->SetCaption(m.CaptionEdit->Text());
}

void TForm1::UserButtonClick(int member) {
    // Sent exactly as typed: several commands in one text go out in one write.
    SendCatCommand(
        UserButtons().at(size_t(member)).CommandEdit->Text().toLocal8Bit().toStdString());
}
