#pragma once

#include "ReminderEditor.h"

class QDateEdit;

// The start-up reminder editor "开机提醒设置": the reminder list in a grid
// (number, date, message, kind, state); the date through a date picker.
class Tf_bwtssz final : public TReminderEditor
{
    Q_OBJECT

public:
    explicit Tf_bwtssz(QWidget* parent = nullptr);

    QDateEdit* dt = nullptr;

    void dtEnter();
    void dtChange();

protected:
    void LoadRows() override;
    void SaveRows() override;
    void DispCtrlEnter(QWidget* control) override;
};
