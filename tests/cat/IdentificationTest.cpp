// The "ID" reply applied to the window: model number, caption tag, "Rig:"
// field, which meters show, and the poll timer.
#include <QCoreApplication>
#include <QElapsedTimer>

#include "CatFixture.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/instruments/AdvSmoothGauge.h"
#include "platform/instruments/VrDigitGroup.h"
#include "platform/instruments/VrMeter.h"
#include "platform/system/Timer.h"

namespace {
// Records the window caption before any identification, so each test compares only the tag that an
// ID reply appends after it.
class IdentificationTest : public FormFixture {
protected:
    // UpdateMainCaption runs before the caption is read, so productCaption is the untagged title.
    // RigEdit is seeded with "my rig" so that the unknown-model rows can show the field is left as
    // it was.
    void SetUp() override {
        FormFixture::SetUp();
        form->UpdateMainCaption();
        productCaption = form->windowTitle();
        form->RigEdit->SetText("my rig");
    }
    // The caption's tag: what follows the product caption.
    QString Tag() const {
        const QString caption = form->windowTitle();
        // A caption that no longer starts with productCaption is reported here. The tail after
        // productCaption.size() characters is returned anyway.
        EXPECT_TRUE(caption.startsWith(productCaption)) << caption.toStdString();
        return caption.mid(productCaption.size());
    }
    // isHidden reads the widget's own hidden flag, which does not depend on whether its parents
    // are shown.
    bool Shown(QWidget* w) const { return !w->isHidden(); }
    QString productCaption;
};

struct IdRow {
    std::string reply;
    int modelId;
    QString tag;
    QString rig;
    bool iddComp;
    bool vddGauge;
    int interval;
    bool alert; // "Not a valid Integer: " line
};

void PrintTo(const IdRow& row, std::ostream* os) {
    *os << row.reply;
}

class IdReplyTest : public IdentificationTest, public ::testing::WithParamInterface<IdRow> {};

// The timer is stopped first, so the Enabled check proves that the reply itself starts it.
TEST_P(IdReplyTest, AppliesTheModelsRow) {
    const IdRow& row = GetParam();
    form->CatPollTimer->SetEnabled(false);
    // Cleared so the log check sees only the lines this one reply writes.
    ClearLog();
    form->ProcessCatReply(row.reply);
    EXPECT_EQ(RadioModelId, row.modelId);
    EXPECT_EQ(Tag(), row.tag);
    EXPECT_EQ(form->RigEdit->Text(), row.rig);
    EXPECT_EQ(Shown(form->IDD_Meter), row.iddComp);
    EXPECT_EQ(Shown(form->IddDigitGroup), row.iddComp);
    EXPECT_EQ(Shown(form->COMP_Meter), row.iddComp);
    EXPECT_EQ(Shown(form->VDD_Gauge), row.vddGauge);
    EXPECT_FALSE(Shown(form->VDD_Meter));
    EXPECT_FALSE(Shown(form->VddDigitGrp));
    EXPECT_EQ(form->CatPollTimer->Interval(), row.interval);
    EXPECT_TRUE(form->CatPollTimer->Enabled());
    // An alert quotes the four characters after "ID" that the integer parser refused, for example
    // "067;" from "ID067;". RadioModelId then falls back to -10000.
    if (row.alert) {
        EXPECT_EQ(LogTexts(), QStringList({"Not a valid Integer: " +
                                           QString::fromStdString(row.reply.substr(2, 4))}));
    } else {
        EXPECT_TRUE(LogLines().isEmpty());
    }
}

// clang-format off
const IdRow IdRows[] = {
    {"ID0670;",  670, "  [FT-991]",         "FT-991",      true,  true,  250, false},
    {"ID0800;",  800, "  [FT-710]",         "FT-710",      true,  true,  200, false},
    {"ID0101;",  101, "  [FT DX-9000]",     "FT-dx9000",   true,  false, 250, false},
    {"ID0102;",  102, "  [FT DX-9000]",     "FT-dx9000",   true,  false, 250, false},
    {"ID0103;",  103, "  [FT DX-9000]",     "FT-dx9000",   true,  false, 250, false},
    {"ID0244;",  244, "  [FT-450D]",        "FT-450D",     false, false, 250, false},
    {"ID0251;",  251, "  [FT 2000]",        "FT-2000",     true,  true,  250, false},
    {"ID0252;",  252, "  [FT 2000]",        "FT-2000",     true,  true,  250, false},
    {"ID0310;",  310, "  [FT-950]",         "FT-950",      true,  true,  250, false},
    {"ID0362;",  362, "  [FT DX-5000MP]",   "FT-dx5000MP", true,  true,  250, false},
    {"ID0462;",  462, "  [FT DX-3000]",     "FT-dx3000",   true,  true,  250, false},
    {"ID0582;",  582, "  [FT DX-1200]",     "FT-dx1200",   true,  true,  250, false},
    {"ID0583;",  583, "  [FT DX-1200]",     "FT-dx1200",   true,  true,  250, false},
    {"ID0650;",  650, "  [FT-891]",         "FT-891",      true,  false, 250, false},
    {"ID0681;",  681, "  [FT DX-101D]",     "FT-dx101D",   true,  true,  250, false},
    {"ID0682;",  682, "  [FT DX-101MP]",    "FT-dx101MP",  true,  true,  250, false},
    {"ID0761;",  761, "  [FT-DX10]",        "FT-dx10",     true,  true,  250, false},
    {"ID0671;",  671, "  [unknown ID: 671]", "my rig",     true,  false, 250, false},
    {"ID0000;",  0,   "  [unknown ID: 0]",   "my rig",     true,  false, 250, false},
    {"ID067;",   -10000, "  [unknown ID: -10000]", "my rig", true, false, 250, true},
    {"ID0;",     -10000, "  [unknown ID: -10000]", "my rig", true, false, 250, true},
    {"ID06700;", 670, "  [FT-991]",         "FT-991",      true,  true,  250, false},
    // the number goes through the integer parser: a blank and hex are numbers
    {"ID $1F;",  31,  "  [unknown ID: 31]",  "my rig",     true,  false, 250, false},
    {"ID$29E;",  670, "  [FT-991]",         "FT-991",      true,  true,  250, false},
    {"ID-001;",  -1,  "  [unknown ID: -1]",  "my rig",     true,  false, 250, false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, IdReplyTest, ::testing::ValuesIn(IdRows));

// A second identical reply must replace the tag rather than append another, so the caption ends in
// exactly one "  [FT-991]".
TEST_F(IdentificationTest, SameReplyTwiceLeavesOneTag) {
    form->ProcessCatReply("ID0670;");
    form->ProcessCatReply("ID0670;");
    EXPECT_EQ(Tag(), "  [FT-991]");
}

// The FT-450D row hides the IDD display. A later FT-991 reply must show it again, so
// identification has to set visibility both ways.
TEST_F(IdentificationTest, AnotherRadioShowsTheMetersItsPredecessorHid) {
    form->ProcessCatReply("ID0244;");
    EXPECT_TRUE(form->IDD_Meter->isHidden());
    form->ProcessCatReply("ID0670;");
    EXPECT_FALSE(form->IDD_Meter->isHidden());
    EXPECT_FALSE(form->IddDigitGroup->isHidden());
    EXPECT_FALSE(form->COMP_Meter->isHidden());
    EXPECT_FALSE(form->VDD_Gauge->isHidden());
    EXPECT_EQ(Tag(), "  [FT-991]");
}

// Before any ID reply, the four displays are shown and the caption carries no tag.
TEST_F(IdentificationTest, AllFourDisplaysShowBeforeTheFirstIdentification) {
    EXPECT_FALSE(form->IDD_Meter->isHidden());
    EXPECT_FALSE(form->IddDigitGroup->isHidden());
    EXPECT_FALSE(form->COMP_Meter->isHidden());
    EXPECT_FALSE(form->VDD_Gauge->isHidden());
    EXPECT_EQ(Tag(), "");
}

// The Rig field is overwritten on each known identification, even after the operator has typed
// over it.
TEST_F(IdentificationTest, OperatorsRigTextIsReplacedOnEveryIdentification) {
    form->ProcessCatReply("ID0670;");
    form->RigEdit->SetText("typed");
    form->ProcessCatReply("ID0670;");
    EXPECT_EQ(form->RigEdit->Text(), "FT-991");
}

// A timer stopped at 1000 ms comes out running at the FT-710's 200 ms.
TEST_F(IdentificationTest, StoppedTimerRunsAfterwardsAtTheModelsInterval) {
    form->CatPollTimer->SetInterval(1000);
    form->CatPollTimer->SetEnabled(false);
    form->ProcessCatReply("ID0800;");
    EXPECT_TRUE(form->CatPollTimer->Enabled());
    EXPECT_EQ(form->CatPollTimer->Interval(), 200);
}

TEST_F(IdentificationTest, RunningTimerRestartsItsPeriod) {
    // Same interval before and after: only the stop and start restart it.
    form->CatPollTimer->SetInterval(250);
    form->CatPollTimer->SetEnabled(true);
    int ticks = 0;
    // Replacing OnTimer means ticks are only counted; the window's own tick handler does not run.
    form->CatPollTimer->OnTimer = [&] { ++ticks; };
    QElapsedTimer since;
    since.start();
    // Let 200 ms of the 250 ms pass, then identify: the tick must not come
    // 50 ms later but a full 250 ms after the reply.
    while (since.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ticks = 0; // a tick that a busy machine let slip in before the reply does not count
    form->ProcessCatReply("ID0670;");
    QElapsedTimer afterReply;
    afterReply.start();
    // Waits up to 1000 ms for the first tick. A restarted 250 ms period puts it about 250 ms after
    // the reply. The 200 ms bound allows for timer coarseness while ruling out the roughly 50 ms
    // left of the old period.
    while (ticks == 0 && afterReply.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(ticks, 1);
    EXPECT_GE(afterReply.elapsed(), 200);
}
} // namespace
