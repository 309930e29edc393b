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
    l_kind = new QLabel(kind, this);
    l_natural =
        new QLabel(natural.isValid() ? QStringLiteral("%1 x %2").arg(natural.width()).arg(natural.height())
                                     : QStringLiteral("-"),
                   this);
    e_width = new QSpinBox(this);
    e_width->setObjectName(QStringLiteral("e_width"));
    e_height = new QSpinBox(this);
    e_height->setObjectName(QStringLiteral("e_height"));
    for (QSpinBox* s : {e_width, e_height}) {
        s->setRange(1, 16384);
        s->setSuffix(QStringLiteral(" 像素"));
    }
    e_width->setValue(shown.width());
    e_height->setValue(shown.height());
    ck_ratio = new QCheckBox(QStringLiteral("保持比例"), this);
    ck_ratio->setChecked(true);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("类型:"), l_kind);
    form->addRow(QStringLiteral("原始大小:"), l_natural);
    form->addRow(QStringLiteral("宽度:"), e_width);
    form->addRow(QStringLiteral("高度:"), e_height);
    form->addRow(ck_ratio);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(e_width, &QSpinBox::valueChanged, this, &ObjectPropertiesDialog::widthChanged);
    connect(e_height, &QSpinBox::valueChanged, this, &ObjectPropertiesDialog::heightChanged);
}

QSize ObjectPropertiesDialog::chosenSize() const
{
    return QSize(e_width->value(), e_height->value());
}

void ObjectPropertiesDialog::widthChanged(int w)
{
    if (m_adjusting || !ck_ratio->isChecked())
        return;
    m_adjusting = true;
    e_height->setValue(qMax(1, qRound(double(w) * m_ratio.height() / m_ratio.width())));
    m_adjusting = false;
}

void ObjectPropertiesDialog::heightChanged(int h)
{
    if (m_adjusting || !ck_ratio->isChecked())
        return;
    m_adjusting = true;
    e_width->setValue(qMax(1, qRound(double(h) * m_ratio.width() / m_ratio.height())));
    m_adjusting = false;
}
