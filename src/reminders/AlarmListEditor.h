#pragma once

#include "ReminderListEditor.h"

class QTimeEdit;

// The alarm editor "闹钟设置": the alarm list in a grid (number, time,
// message, file, kind, state); the time through a time picker, the file
// through a button that opens the file dialog in OpenDialog1InitialDir.
class AlarmListEditor final : public ReminderListEditor
{
    Q_OBJECT

public:
    explicit AlarmListEditor(QWidget* parent = nullptr);

    QTimeEdit* dt = nullptr;
    QPushButton* btn = nullptr;
    QString OpenDialog1InitialDir;

    void dtEnter();
    void dtChange();
    void btnEnter();
    void btnClick();

protected:
    void loadRows() override;
    void saveRows() override;
    void dispCtrlEnter(QWidget* control) override;
};
