#pragma once
// The about box: shown once, modeless, over the main window at start; OK, Enter
// or the close box hide it, and it stays in memory until the program ends.
#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

class TSplashScreenDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSplashScreenDlg(QWidget* owner = nullptr);

    void FormCreate();
    void OKBtnClick();

    QPushButton* OKBtn;
    QFrame* Bevel1;
    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
};

extern TSplashScreenDlg* SplashScreenDlg;

// The emblem of the about box: a mast with radiating waves over a rig.
QPixmap DrawZorvEmblem(QSize size);
