#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QSlider;
class ClockWindow;

// "窗口透明程度设置": a slider from 0 to 80 that previews the clock window's
// transparency at once; "确定" keeps it, "退出" leaves the setting as it was.
class TransparencyDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit TransparencyDialog(ClockWindow* main);

    QSlider* TrackBar1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    void FormShow();
    void TrackBar1Change();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    ClockWindow* m_main;
};
