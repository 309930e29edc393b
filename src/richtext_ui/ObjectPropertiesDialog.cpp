/*
 * Shows an embedded object's kind and natural size and lets the user pick a display size in two
 * spin boxes, which the caller reads with chosenSize once the dialog is accepted. While "保持比例" is
 * checked, changing one box sets the other from the proportions of the size first shown, which are
 * kept in m_ratio. m_adjusting stops the box set that way from adjusting the first box in turn
 * through its own valueChanged.
 */
#include "ObjectPropertiesDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>

ObjectPropertiesDialog::ObjectPropertiesDialog(const QString& kind, const QSize& natural, const QSize& shown,
                                               QWidget* parent)
    : QDialog(parent), m_ratio(shown.isEmpty() ? QSize(1, 1) : shown)
{
    setObjectName(QStringLiteral("ObjectPropertiesDialog"));
    setWindowTitle(QStringLiteral("对象属性"));
    kindLabel = new QLabel(kind, this);
    // An invalid natural size, for an object that has none, shows as "-".
    naturalSizeLabel =
        new QLabel(natural.isValid() ? QStringLiteral("%1 x %2").arg(natural.width()).arg(natural.height())
                                     : QStringLiteral("-"),
                   this);
    widthBox = new QSpinBox(this);
    widthBox->setObjectName(QStringLiteral("e_width"));
    heightBox = new QSpinBox(this);
    heightBox->setObjectName(QStringLiteral("e_height"));
    for (QSpinBox* s : {widthBox, heightBox}) {
        // Both boxes accept 1 to 16384 pixels; a shown size outside that range is clamped by
        // setValue.
        s->setRange(1, 16384);
        s->setSuffix(QStringLiteral(" 像素"));
    }
    // The values are set before the valueChanged connections exist, so filling in the shown size
    // does not trigger the ratio adjustment.
    widthBox->setValue(shown.width());
    heightBox->setValue(shown.height());
    keepRatioBox = new QCheckBox(QStringLiteral("保持比例"), this);
    keepRatioBox->setChecked(true);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("类型:"), kindLabel);
    form->addRow(QStringLiteral("原始大小:"), naturalSizeLabel);
    form->addRow(QStringLiteral("宽度:"), widthBox);
    form->addRow(QStringLiteral("高度:"), heightBox);
    form->addRow(keepRatioBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(widthBox, &QSpinBox::valueChanged, this, &ObjectPropertiesDialog::widthChanged);
    connect(heightBox, &QSpinBox::valueChanged, this, &ObjectPropertiesDialog::heightChanged);
}

QSize ObjectPropertiesDialog::chosenSize() const
{
    return QSize(widthBox->value(), heightBox->value());
}

void ObjectPropertiesDialog::widthChanged(int w)
{
    // m_adjusting is true only while the other box is being set from this one.
    if (m_adjusting || !keepRatioBox->isChecked())
        return;
    m_adjusting = true;
    // For a ratio of 400 x 300, a width of 200 gives round(200 * 300 / 400) = 150. With a ratio of
    // 1000 x 1, a width of 1 rounds to 0, and qMax raises it to 1, the smallest value the box
    // accepts.
    heightBox->setValue(qMax(1, qRound(double(w) * m_ratio.height() / m_ratio.width())));
    m_adjusting = false;
}

void ObjectPropertiesDialog::heightChanged(int h)
{
    if (m_adjusting || !keepRatioBox->isChecked())
        return;
    m_adjusting = true;
    widthBox->setValue(qMax(1, qRound(double(h) * m_ratio.width() / m_ratio.height())));
    m_adjusting = false;
}
