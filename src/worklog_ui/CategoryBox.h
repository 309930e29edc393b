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

    // Replaces the list; shows nothing and keeps no code.
    void setCategories(const QList<WorkLogCategory>& categories);
    // The chosen code; empty when the box shows no text.
    QString code() const;
    // Shows the category with that code. When the list has none (a category
    // deleted while days still store it), the box shows nothing but keeps the
    // code, so that saving what the box shows does not erase it. The empty
    // code shows nothing and keeps nothing.
    void setCode(const QString& code);
    bool showsText() const { return currentIndex() >= 0; }
    // The code set with setCode() that the list does not hold; empty when the
    // box shows a category, after a choice from the list and after setCategories().
    QString keptCode() const { return m_keptCode; }
    // What a save stores: the chosen code, else the kept one.
    QString codeToSave() const { return showsText() ? code() : m_keptCode; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QString m_keptCode;
};
