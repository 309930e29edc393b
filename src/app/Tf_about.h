#pragma once

#include <QDialog>

// "关于": the program's name, version and a short statement, closed with "退出".
class Tf_about final : public QDialog
{
    Q_OBJECT

public:
    explicit Tf_about(QWidget* parent = nullptr);
};
