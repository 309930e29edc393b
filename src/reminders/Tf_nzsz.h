#pragma once

#include "ReminderEditor.h"

class QTimeEdit;

// The alarm editor "闹钟设置": the alarm list in a grid (number, time,
// message, file, kind, state); the time through a time picker, the file
// through a button that opens the file dialog in OpenDialog1InitialDir.
class Tf_nzsz final : public TReminderEditor
{
    Q_OBJECT

public:
    explicit Tf_nzsz(QWidget* parent = nullptr);

    QTimeEdit* dt = nullptr;
    QPushButton* btn = nullptr;
    QString OpenDialog1InitialDir;

    void dtEnter();
    void dtChange();
    void btnEnter();
    void btnClick();

protected:
    void LoadRows() override;
    void SaveRows() override;
    void DispCtrlEnter(QWidget* control) override;
};
