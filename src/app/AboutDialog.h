#pragma once

#include <QDialog>

// "关于": the program's name, version and a short statement, closed with "退出".
class AboutDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);
};
