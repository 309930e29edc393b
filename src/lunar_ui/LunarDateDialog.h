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

    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QDateEdit* dt = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QLabel* Label3 = nullptr;

public slots:
    // Label3 shows the lunar date of the day in dt (empty outside 1901..2050).
    void BitBtn1Click();
    // Empties Label3, sets dt to today and centres the window on its screen.
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;
};
