/*
 * Builds the about box with fixed geometry: a sunken frame, an emblem painted into a pixmap, five
 * centred labels and a default OK button. The constructor fills the labels with fixed text.
 * FormCreate must run afterwards; it replaces the title line with one that appends the product
 * version read through Form1, so the main window and its version component must exist by then. OK
 * hides the dialog through the global SplashScreenDlg pointer and neither closes nor deletes it.
 */
#include "app/SplashScreenDlg.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include "app/TForm1.h"
#include "platform/controls/ErrorBox.h"
#include "platform/controls/Label.h"
#include "platform/system/VersionInfo.h"

// Assigned by the code that creates the dialog; OKBtnClick acts on this pointer and not on its own
// object.
TSplashScreenDlg* SplashScreenDlg = nullptr;

namespace {

// The label is created with parent as its Qt parent, so the parent deletes it and callers only
// keep the pointer.
QLabel* CentredLabel(QWidget* parent, const char* name, const QRect& place, const QString& text) {
    auto* label = new TLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// Paints onto a transparent pixmap, so the label's background shows around the drawing. Every
// coordinate scales with the width or height, and the mast's tip at 30% of the height is the
// centre of all wave arcs.
QPixmap DrawZorvEmblem(QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();
    const QPointF tip(w / 2, h * 0.30);

    // Waves leaving the mast's tip, fading outwards.
    for (int ring = 1; ring <= 3; ++ring) {
        // The radius grows by 11% of the height per ring and alpha falls by 55 per ring, giving
        // 200, 145 and 90 for rings 1 to 3, so the outer waves are fainter.
        const double r = h * 0.11 * ring;
        QColor wave(0, 200, 0);
        wave.setAlpha(255 - ring * 55);
        p.setPen(QPen(wave, 2.2, Qt::SolidLine, Qt::RoundCap));
        const QRectF box(tip.x() - r, tip.y() - r, 2 * r, 2 * r);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock; 20
        // to 70 degrees lies right of the vertical through the tip, and 110 to 160 mirrors it on
        // the left.
        p.drawArc(box, 20 * 16, 50 * 16);  // right of the mast
        p.drawArc(box, 110 * 16, 50 * 16); // left of the mast
    }

    // Lattice mast.
    const QPointF footL(w / 2 - h * 0.16, h * 0.68);
    const QPointF footR(w / 2 + h * 0.16, h * 0.68);
    p.setPen(QPen(QColor(60, 60, 70), 2.0));
    p.drawLine(tip, footL);
    p.drawLine(tip, footR);
    for (int i = 1; i <= 4; ++i) {
        // Cross bars sit at 20%, 40%, 60% and 80% of the way down the legs; each of the first
        // three also gets a diagonal to the right leg at the next bar's height.
        const double t = i / 5.0;
        const QPointF a = tip + (footL - tip) * t;
        const QPointF b = tip + (footR - tip) * t;
        p.drawLine(a, b);
        if (i < 4)
            p.drawLine(a, tip + (footR - tip) * (t + 0.2));
    }
    p.setBrush(QColor(220, 30, 30));
    p.setPen(Qt::NoPen);
    p.drawEllipse(tip, 3.5, 3.5);

    // The rig: a black front panel with a lime read-out.
    const QRectF rig(w * 0.18, h * 0.68, w * 0.64, h * 0.28);
    p.setBrush(QColor(25, 25, 28));
    p.setPen(QPen(QColor(90, 90, 100), 1.5));
    p.drawRoundedRect(rig, 4, 4);
    const QRectF display(rig.left() + rig.width() * 0.08, rig.top() + rig.height() * 0.22,
                         rig.width() * 0.5, rig.height() * 0.56);
    p.setBrush(Qt::black);
    p.setPen(QPen(QColor(0, 120, 0), 1));
    p.drawRect(display);
    QFont digits(QStringLiteral("DejaVu Sans Mono"));
    // The digits are three quarters of the display box's height, so the read-out scales with the
    // pixmap.
    digits.setPixelSize(int(display.height() * 0.75));
    digits.setBold(true);
    p.setFont(digits);
    p.setPen(QColor(0, 255, 0));
    p.drawText(display, Qt::AlignCenter, QStringLiteral("14.074"));
    p.setBrush(QColor(150, 150, 160));
    p.setPen(Qt::NoPen);
    const double knobR = rig.height() * 0.28;
    p.drawEllipse(QPointF(rig.right() - rig.width() * 0.18, rig.center().y()), knobR, knobR);
    return pixmap;
}

TSplashScreenDlg::TSplashScreenDlg(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("SplashScreenDlg"));
    setWindowTitle(QStringLiteral("About Varnholm Systems Zorv"));
    // A fixed dialog border: no resizing, no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // The fixed size, together with the fixed-size hint, keeps the absolute child positions below
    // within the dialog.
    setFixedSize(473, 343);
    QFont font(QStringLiteral("Segoe UI"));
    font.setPixelSize(12);
    setFont(font);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setGeometry(8, 8, 457, 296);
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);

    Image1 = new TLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(144, 24, 155, 89);
    Image1->setAlignment(Qt::AlignCenter);
    // The pixmap is slightly smaller than the label, and centred alignment splits the spare margin
    // evenly.
    Image1->setPixmap(DrawZorvEmblem(QSize(150, 86)));

    Label1 = CentredLabel(this, "Label1", QRect(8, 130, 432, 41),
                          QStringLiteral("Simple Zorv Application"));
    QFont title = font;
    title.setPixelSize(16);
    title.setBold(true);
    Label1->setFont(title);
    Label2 = CentredLabel(this, "Label2", QRect(8, 177, 457, 19),
                          QStringLiteral("Varnholm Systems, 2019-2025"));
    Label3 = CentredLabel(this, "Label3", QRect(8, 208, 457, 19),
                          QStringLiteral("https://zorv.example.org"));
    Label4 = CentredLabel(this, "Label4", QRect(8, 227, 457, 19),
                          QStringLiteral("support@zorv.example.org"));
    Label5 = CentredLabel(this, "Label5", QRect(8, 258, 457, 19),
                          QStringLiteral("User group: zorv-users@groups.example.org"));

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(200, 310, 75, 25);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, [this] { Guarded([this] { OKBtnClick(); }); });
}

void TSplashScreenDlg::FormCreate() {
    // Only the text changes; the bold, larger title font set in the constructor stays.
    Label1->setText(QStringLiteral("Simple Zorv Application - v") +
                    Form1->OS_VersionInfo->ProductVersion);
}

void TSplashScreenDlg::OKBtnClick() {
    // Hiding keeps the dialog object alive for the rest of the run.
    SplashScreenDlg->hide();
}
