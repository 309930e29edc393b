#include "TransparencyDialog.h"

#include "AppearanceSettings.h"
#include "ClockWindow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

TransparencyDialog::TransparencyDialog(ClockWindow* main) : QDialog(nullptr), m_main(main)
{
    setObjectName(QStringLiteral("f_cktmd"));
    setWindowTitle(QStringLiteral("窗口透明程度设置"));
    auto* box = new QGroupBox(QStringLiteral("设置窗口透明度"), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    TrackBar1 = new QSlider(Qt::Horizontal, box);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setRange(0, 80);
    TrackBar1->setTickInterval(5);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    Label1 = new QLabel(box);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setMinimumWidth(24);
    auto* row = new QHBoxLayout(box);
    row->addWidget(TrackBar1, 1);
    row->addWidget(Label1);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);
    resize(300, 120);

    connect(TrackBar1, &QSlider::valueChanged, this, &TransparencyDialog::TrackBar1Change);
    connect(BitBtn1, &QPushButton::clicked, this, &TransparencyDialog::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TransparencyDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TransparencyDialog::FormShow()
{
    const QSignalBlocker block(TrackBar1);
    TrackBar1->setValue(AppearanceSettings::readTmd());
    TrackBar1Change();
}

void TransparencyDialog::TrackBar1Change()
{
    m_main->setAlphaFromTmd(TrackBar1->value());
    const QString text = QString::number(TrackBar1->value());
    TrackBar1->setToolTip(text);
    Label1->setText(text);
}

void TransparencyDialog::BitBtn1Click()
{
    AppearanceSettings::writeString(QStringLiteral("tmd"), QString::number(TrackBar1->value()));
    accept();
}
