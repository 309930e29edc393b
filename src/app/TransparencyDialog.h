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

    QSlider* slider() const { return m_slider; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* exitButton() const { return m_exitButton; }

    // Each showing: the slider stands at the stored setting.
    void onShown();
    // Shows the slider's value and previews it on the clock window.
    void previewTransparency();
    // "确定": stores the setting and closes.
    void confirm();

protected:
    void showEvent(QShowEvent* event) override;

private:
    ClockWindow* m_main;
    QSlider* m_slider = nullptr;
    QLabel* m_valueLabel = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_exitButton = nullptr;
};
