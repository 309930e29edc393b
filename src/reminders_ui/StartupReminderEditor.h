#pragma once

#include "ReminderListEditor.h"

class QDateEdit;

// The start-up reminder editor "开机提醒设置": the reminder list in a grid
// (number, date, message, kind, state); the date through a date picker.
class StartupReminderEditor final : public ReminderListEditor
{
    Q_OBJECT

public:
    explicit StartupReminderEditor(QWidget* parent = nullptr);

    QDateEdit* m_datePicker = nullptr;

    void placeDatePicker();
    void datePicked();

protected:
    void loadRows() override;
    void saveRows() override;
    void controlLaidOver(QWidget* control) override;
};
