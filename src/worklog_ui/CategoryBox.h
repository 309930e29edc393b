#pragma once

#include "WorkLogCategories.h"

#include <QComboBox>

// A drop-down list of work-log categories showing their names and giving
// their codes. The choice changes only through the drop-down list: keys that
// would step through the entries (Up, Down, Page Up/Down, Home, End, typed
// letters) and the mouse wheel are swallowed, so every change of the category
// arrives as a choice from the list (the activated signal).
class CategoryBox final : public QComboBox
{
    Q_OBJECT

public:
    explicit CategoryBox(QWidget* parent = nullptr);

    void setCategories(const QList<WorkLogCategory>& categories);
    // The chosen code; empty when the box shows no text.
    QString code() const;
    // Shows the category with that code; shows nothing when none has it.
    void setCode(const QString& code);
    bool showsText() const { return currentIndex() >= 0; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};
