#pragma once

#include "ReminderListEditor.h"

class QTimeEdit;

// The alarm editor "闹钟设置": the alarm list in a grid (number, time,
// message, file, kind, state); the time through a time picker, the file
// through a button that opens the file dialog in the folder given by
// setFileDialogDir().
class AlarmListEditor final : public ReminderListEditor
{
    Q_OBJECT

public:
    explicit AlarmListEditor(QWidget* parent = nullptr);

    QTimeEdit* m_timePicker = nullptr;
    QPushButton* m_fileButton = nullptr;

    void setFileDialogDir(const QString& dir) { m_fileDialogDir = dir; }

    // The time picker laid over a time cell: an empty cell takes the picker's
    // time; a valid time moves the picker to it; anything else is refused.
    void placeTimePicker();
    void timePicked();
    // The file button laid over a file cell shows the cell's file.
    void placeFileButton();
    // The file dialog; a chosen file goes into the cell and onto the button.
    void chooseFile();

protected:
    void loadRows() override;
    void saveRows() override;
    void controlLaidOver(QWidget* control) override;

private:
    QString m_fileDialogDir;
};
