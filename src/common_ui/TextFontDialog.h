#pragma once

#include "Dialogs.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QPushButton;

// "字体": face, size, style and colour of text in one step. Bold and italic
// are offered for every face (a face without such a style, like the Song
// face installed, is drawn emboldened or slanted), unlike a picker that lists
// only the styles a face's files have.
class TextFontDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit TextFontDialog(QWidget* parent = nullptr);

    QFontComboBox* m_familyBox = nullptr;
    QComboBox* m_sizeBox = nullptr;
    QCheckBox* m_boldBox = nullptr;       // "粗体"
    QCheckBox* m_italicBox = nullptr;     // "斜体"
    QCheckBox* m_underlineBox = nullptr;  // "下划线"
    QCheckBox* m_strikeOutBox = nullptr;  // "删除线"
    QPushButton* m_colorButton = nullptr; // "颜色..."
    QLabel* m_sample = nullptr;

    void setTextFont(const Dialogs::TextFont& initial);
    Dialogs::TextFont textFont() const;
    // The colour picker, started from the current colour.
    void chooseColor();

private:
    void updateSample();

    QColor m_color;
};
