#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The alarm's message window: always on top, centred on the screen, the
// message in a read-only box and one button that closes it.
class AlarmMessageDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit AlarmMessageDialog(QWidget* parent = nullptr);

    QPlainTextEdit* m_message = nullptr; // read-only
    QPushButton* m_okButton = nullptr;   // "确定": closes the window

protected:
    void showEvent(QShowEvent* event) override;
};
