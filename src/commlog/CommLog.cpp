// The communications log on the "Terminal" tab: the one writer of stamped
// lines, "CLEAR LOG" and "SAVE LOG".
#include <QCheckBox>

#include "app/TForm1.h"
#include "commlog/LogFile.h"
#include "commlog/LogLine.h"
#include "platform/controls/Memo.h"
#include "platform/controls/SaveDialog.h"
#include "platform/system/SystemClock.h"

void TForm1::WriteCommLog(TLogSource source, TLogKind kind, const std::string& text) {
    SYSTEMTIME utc;
    GetSystemTime(&utc);
    // The debug boxes are read at every call: ticking one affects the next line.
    const auto line = FormatLogLine(utc, source, kind, text, DbgYaesuLogCheckBox->isChecked(),
                                    DbgGpsLogCheckBox->isChecked());
    if (line)
        CommLog->LinesAdd(QString::fromLocal8Bit(line->data(), qsizetype(line->size())));
}

void TForm1::ClrMemoButtonClick() {
    CommLog->Clear();
}

void TForm1::SaveLogButtonClick() {
    if (!SaveDialog1->Execute())
        return;
    // Save and clear without returning to the event loop in between, so every
    // line ends up either in the file or still in the memo. A failed save
    // throws before the clear and leaves the memo as it was.
    SaveLogFile(SaveDialog1->FileName, LogFileBytes(CommLog->Lines()));
    CommLog->Clear();
}
