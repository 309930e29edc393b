/*
 * Builds a top-level dialog whose slider, ranging 0 to 80, drives the clock window's transparency
 * live. Each showing resets the slider from the stored setting and applies that value to the
 * window at once. Moving the slider only previews the value on the window and in the label. "确定"
 * writes the slider's value to the settings and accepts, while "退出" rejects and writes nothing.
 */
#include "TransparencyDialog.h"

#include "AppearanceSettings.h"
#include "ClockWindow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

// The dialog has no Qt parent, so the clock window does not own it. m_main must stay valid for as
// long as the slider can move.
TransparencyDialog::TransparencyDialog(ClockWindow* main) : QDialog(nullptr), m_main(main)
{
    setObjectName(QStringLiteral("f_cktmd"));
    setWindowTitle(QStringLiteral("窗口透明程度设置"));
    auto* box = new QGroupBox(QStringLiteral("设置窗口透明度"), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    m_slider = new QSlider(Qt::Horizontal, box);
    m_slider->setObjectName(QStringLiteral("TrackBar1"));
    // Ticks every 5 over 0 to 80 give 17 marks: 0, 5, …, 80.
    m_slider->setRange(0, 80);
    m_slider->setTickInterval(5);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_valueLabel = new QLabel(box);
    m_valueLabel->setObjectName(QStringLiteral("Label1"));
    m_valueLabel->setMinimumWidth(24);
    auto* row = new QHBoxLayout(box);
    row->addWidget(m_slider, 1);
    row->addWidget(m_valueLabel);
    m_okButton = new QPushButton(QStringLiteral("确定"), this);
    m_okButton->setObjectName(QStringLiteral("BitBtn1"));
    m_exitButton = new QPushButton(QStringLiteral("退出"), this);
    m_exitButton->setObjectName(QStringLiteral("BitBtn2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_exitButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);
    resize(300, 120);

    // Each slider move, by mouse or keyboard, is applied to the clock window at once. Nothing is
    // stored until confirm().
    connect(m_slider, &QSlider::valueChanged, this, &TransparencyDialog::previewTransparency);
    connect(m_okButton, &QPushButton::clicked, this, &TransparencyDialog::confirm);
    connect(m_exitButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TransparencyDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // onShown() runs on every showing, not just the first, so each opening starts from the stored
    // setting.
    onShown();
}

void TransparencyDialog::onShown()
{
    // Blocking signals stops setValue from triggering a second preview. The explicit call below
    // also fills the label when the stored value equals the slider's current value, because no
    // signal would fire then. QSlider clamps a stored value outside 0 to 80.
    const QSignalBlocker block(m_slider);
    m_slider->setValue(AppearanceSettings::readTmd());
    previewTransparency();
}

void TransparencyDialog::previewTransparency()
{
    m_main->setAlphaFromTmd(m_slider->value());
    const QString text = QString::number(m_slider->value());
    m_slider->setToolTip(text);
    m_valueLabel->setText(text);
}

void TransparencyDialog::confirm()
{
    // The value is stored before accept() closes the dialog.
    AppearanceSettings::writeTransparency(m_slider->value());
    accept();
}
