#pragma once

#include <QDialog>

class DataGrid;
class QPushButton;
class RecordSet;

// "工作日志大类": the major categories of the work log, edited in place.
class MajorCategoryWindow final : public QDialog
{
    Q_OBJECT

public:
    explicit MajorCategoryWindow(QWidget* parent = nullptr);

    RecordSet* records() const { return m_records; }
    DataGrid* grid() const { return m_grid; }
    QPushButton* exitButton() const { return m_exit; }

    // Reads the list afresh (done when the window is shown).
    void reload();

protected:
    void showEvent(QShowEvent* event) override;
    // Closing (close box, Esc, "退出") settles a row still being edited first.
    void done(int result) override;

private:
    RecordSet* m_records;
    DataGrid* m_grid;
    QPushButton* m_exit;
};
