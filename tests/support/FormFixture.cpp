/*
 * Builds the main window for each test in the program's own order. SetUp clears the registry file
 * and module state, installs the fake clock and an error-box recorder, runs the BeforeCreate hook,
 * constructs TForm1, publishes it as Form1 and runs its create handler through Guarded. TearDown
 * undoes this, after which any error box fails the test.
 */
#include "support/FormFixture.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "platform/controls/ErrorBox.h"
#include "platform/controls/Memo.h"
#include "platform/controls/SaveDialog.h"
#include "platform/system/Registry.h"

void FormFixture::SetUp() {
    // Every test starts as a first start: nothing left by an earlier test of
    // the same process (a saved port would be opened again).
    QFile::remove(TRegistry::FilePath());
    ResetModuleState();
    // The clock is installed before the window exists, so the create handler already reads the
    // fake time.
    clockScope = std::make_unique<ScopedFakeClock>(clock);
    SetErrorBoxSink([this](const QString& message) { errors << message; });
    BeforeCreate();
    form = new TForm1();
    Form1 = form;
    Guarded([this] { form->FormCreate(); });
}

void FormFixture::CloseAndRestart() {
    // If the window refuses to close, the error boxes recorded so far are printed with the
    // failure.
    EXPECT_TRUE(form->close()) << errors.join(u'\n').toStdString();
    delete form;
    // The registry file is kept here, unlike in SetUp, so the new window reads what closing saved.
    ResetModuleState();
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
    // The clock is released only after the window has been deleted, so its destructor still sees
    // the fake clock.
    clockScope.reset();
    TSaveDialog::SetChooser({});
}

QStringList FormFixture::LogLines() const {
    return form->CommLog->Lines();
}

QStringList FormFixture::LogTexts() const {
    QStringList texts;
    for (const QString& line : LogLines()) {
        // Lines without " | " are skipped. For example, "x | hello" gives "hello".
        int bar = line.indexOf(QStringLiteral(" | "));
        if (bar >= 0)
            texts << line.mid(bar + 3);
    }
    return texts;
}

void FormFixture::ClearLog() {
    form->CommLog->Clear();
}

void FormFixture::UserPicks(QComboBox* combo, int index) {
    // What the list does when the user clicks an entry.
    combo->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt emits only for user choices.
    emit combo->activated(index);
}

void FormFixture::UserTypes(QComboBox* combo, const QString& text) {
    // Selecting everything first makes the typed keys replace the old text.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), text);
}
