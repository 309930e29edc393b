#pragma once

#include <QDialog>

class CategoryBox;
class DataGrid;
class QPushButton;
class RecordSet;

// "工作日志小类": the minor categories of the major one chosen in the box
// "类别", edited in place. A new row is filed under the major category shown.
// Without any major category the grid stays closed: nothing can be added.
class MinorCategoryWindow final : public QDialog
{
    Q_OBJECT

public:
    explicit MinorCategoryWindow(QWidget* parent = nullptr);

    RecordSet* records() const { return m_records; }
    DataGrid* grid() const { return m_grid; }
    CategoryBox* majorBox() const { return m_majorBox; }
    QPushButton* exitButton() const { return m_exit; }

    // Reads the major categories, shows the first and lists its minor ones
    // (done when the window is shown).
    void reload();
    // Lists the minor categories of the major category the box shows.
    void showMinorsOfChosenMajor();

protected:
    void showEvent(QShowEvent* event) override;
    // Closing (close box, Esc, "退出") settles a row still being edited first.
    void done(int result) override;

private:
    RecordSet* m_records;
    DataGrid* m_grid;
    CategoryBox* m_majorBox;
    QPushButton* m_exit;
    QString m_listedMajor; // the major category whose minor ones the grid lists
};
