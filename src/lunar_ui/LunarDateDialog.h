#pragma once

#include <QDialog>

class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;

// "阴历查询": pick a day, press "对应阴历", read its lunar date. A top-level
// dialog of fixed size, closed with its title-bar button.
class LunarDateDialog : public QDialog
{
    Q_OBJECT

public:
    explicit LunarDateDialog(QWidget* parent = nullptr);

    QLabel* promptLabel() const { return m_promptLabel; }
    QDateEdit* dateEdit() const { return m_dateEdit; }
    QPushButton* queryButton() const { return m_queryButton; }
    QLabel* resultLabel() const { return m_resultLabel; }

public slots:
    // The result shows the lunar date of the picked day (empty outside 1901..2050).
    void showLunarDate();
    // Empties the result, picks today and centres the window on its screen.
    void resetToToday();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QFrame* m_panel = nullptr;
    QLabel* m_promptLabel = nullptr;
    QDateEdit* m_dateEdit = nullptr;
    QPushButton* m_queryButton = nullptr;
    QLabel* m_resultLabel = nullptr;
};
