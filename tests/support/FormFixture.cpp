#include "support/FormFixture.h"

#include "platform/ErrorBox.h"
#include "platform/Memo.h"

void FormFixture::SetUp() {
    ResetModuleState();
    clockScope = std::make_unique<ScopedFakeClock>(clock);
    SetErrorBoxSink([this](const QString& message) { errors << message; });
    BeforeCreate();
    form = new TForm1();
    Form1 = form;
    Guarded([this] { form->FormCreate(); });
}

void FormFixture::TearDown() {
    delete form;
    form = nullptr;
    Form1 = nullptr;
    SetErrorBoxSink([](const QString& message) {
        ADD_FAILURE() << "unexpected error box: " << message.toStdString();
    });
    clockScope.reset();
}

QStringList FormFixture::LogLines() const { return form->CommLog->Lines(); }

QStringList FormFixture::LogTexts() const {
    QStringList texts;
    for (const QString& line : LogLines()) {
        int bar = line.indexOf(QStringLiteral(" | "));
        if (bar >= 0)
            texts << line.mid(bar + 3);
    }
    return texts;
}

void FormFixture::ClearLog() { form->CommLog->Clear(); }
