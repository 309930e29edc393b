#pragma once

#include <QDialog>
#include <QSize>

class QCheckBox;
class QLabel;
class QSpinBox;

// "对象属性": what an embedded object is and the size it is shown at, which
// the user may change (keeping its proportions when asked).
class ObjectPropertiesDialog final : public QDialog
{
    Q_OBJECT

public:
    ObjectPropertiesDialog(const QString& kind, const QSize& natural, const QSize& shown, QWidget* parent);

    QSize chosenSize() const;

    QLabel* kindLabel;
    QLabel* naturalSizeLabel;
    QSpinBox* widthBox;
    QSpinBox* heightBox;
    QCheckBox* keepRatioBox;

private:
    void widthChanged(int w);
    void heightChanged(int h);

    QSize m_ratio;
    bool m_adjusting = false;
};
