/*
 * Builds the font dialog and moves a Dialogs::TextFont in and out of its controls. setTextFont
 * fills the face box, size box, style boxes and the stored colour, and textFont reads them back
 * into a fresh QFont. The colour is kept apart in m_color because no control holds it. Every
 * control change and the colour picker end in updateSample, which draws the sample label from
 * textFont(), so the preview shows exactly what OK returns.
 */
#include "TextFontDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TextFontDialog::TextFontDialog(QWidget* parent) : QDialog(parent), m_color(Qt::black)
{
    setWindowTitle(QStringLiteral("字体"));
    m_familyBox = new QFontComboBox(this);
    m_sizeBox = new QComboBox(this);
    m_sizeBox->setEditable(true);
    // Typed sizes are limited to whole points from 1 to 512. Text the validator still lets through
    // as intermediate, such as an empty box, falls back to 9 in textFont.
    m_sizeBox->lineEdit()->setValidator(new QIntValidator(1, 512, m_sizeBox));
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        m_sizeBox->addItem(QString::number(size));
    m_boldBox = new QCheckBox(QStringLiteral("粗体"), this);
    m_italicBox = new QCheckBox(QStringLiteral("斜体"), this);
    m_underlineBox = new QCheckBox(QStringLiteral("下划线"), this);
    m_strikeOutBox = new QCheckBox(QStringLiteral("删除线"), this);
    m_colorButton = new QPushButton(QStringLiteral("颜色..."), this);
    // Off so the colour button does not act as a default button when Enter is pressed.
    m_colorButton->setAutoDefault(false);
    m_sample = new QLabel(QStringLiteral("AaBbYyZz 中文字体"), this);
    m_sample->setMinimumSize(240, 60);
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setFrameShape(QFrame::StyledPanel);

    auto* styles = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(m_boldBox), static_cast<QWidget*>(m_italicBox),
                       static_cast<QWidget*>(m_underlineBox), static_cast<QWidget*>(m_strikeOutBox)})
        styles->addWidget(w);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("字体"), m_familyBox);
    form->addRow(QStringLiteral("大小"), m_sizeBox);
    form->addRow(QStringLiteral("字形"), styles);
    form->addRow(QStringLiteral("颜色"), m_colorButton);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_sample, 1);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_colorButton, &QPushButton::clicked, this, &TextFontDialog::chooseColor);
    connect(m_familyBox, &QFontComboBox::currentFontChanged, this, &TextFontDialog::updateSample);
    connect(m_sizeBox, &QComboBox::currentTextChanged, this, &TextFontDialog::updateSample);
    for (QCheckBox* box : {m_boldBox, m_italicBox, m_underlineBox, m_strikeOutBox})
        connect(box, &QCheckBox::toggled, this, &TextFontDialog::updateSample);
    // Draws the sample once for the starting values, since no signal has fired yet.
    updateSample();
}

void TextFontDialog::setTextFont(const Dialogs::TextFont& initial)
{
    const QFont& f = initial.font;
    m_familyBox->setCurrentFont(f);
    // A face the system lacks stays named, so OK does not swap it silently.
    if (m_familyBox->currentText() != f.family())
        m_familyBox->setEditText(f.family());
    // A font sized in pixels reports -1 points, and a sub-point size rounds to 0. Both end as 9
    // points: pixel size 12 gives -1, which becomes 9.
    const int size = f.pointSize() > 0 ? f.pointSize() : qRound(f.pointSizeF());
    m_sizeBox->setCurrentText(QString::number(size > 0 ? size : 9));
    m_boldBox->setChecked(f.bold());
    m_italicBox->setChecked(f.italic());
    m_underlineBox->setChecked(f.underline());
    m_strikeOutBox->setChecked(f.strikeOut());
    // An invalid colour becomes black, the same default the constructor sets.
    m_color = initial.color.isValid() ? initial.color : QColor(Qt::black);
    updateSample();
}

Dialogs::TextFont TextFontDialog::textFont() const
{
    // Built from the box's text rather than its current QFont, so a face name kept by setTextFont
    // or typed by the user survives.
    QFont f(m_familyBox->currentText());
    bool ok = false;
    const int size = m_sizeBox->currentText().toInt(&ok);
    f.setPointSize(ok && size > 0 ? size : 9);
    f.setBold(m_boldBox->isChecked());
    f.setItalic(m_italicBox->isChecked());
    f.setUnderline(m_underlineBox->isChecked());
    f.setStrikeOut(m_strikeOutBox->isChecked());
    return {f, m_color};
}

void TextFontDialog::chooseColor()
{
    // A cancelled picker gives no value and leaves the colour and the sample as they were.
    if (const std::optional<QColor> c = Dialogs::instance().color(this, m_color)) {
        m_color = *c;
        updateSample();
    }
}

void TextFontDialog::updateSample()
{
    // Returns before the sample label exists.
    if (!m_sample)
        return;
    const Dialogs::TextFont chosen = textFont();
    m_sample->setFont(chosen.font);
    QPalette p = m_sample->palette();
    p.setColor(QPalette::WindowText, chosen.color);
    m_sample->setPalette(p);
    // The button text takes the chosen colour by name, so red gives "color: #ff0000;".
    m_colorButton->setStyleSheet(QStringLiteral("color: %1;").arg(chosen.color.name()));
}
