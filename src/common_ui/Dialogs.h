#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

// Every message box, input box and picker of the program goes through this
// interface. The Qt implementation shows real dialogs; tests install a double
// that answers from queues prepared in advance and records what was asked.
class Dialogs
{
public:
    enum Button { Ok = 1, Cancel = 2, Yes = 6, No = 7 };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Icon { Information, Warning, Question };

    virtual ~Dialogs() = default;

    virtual int messageBox(QWidget* owner, const QString& text, const QString& caption, Buttons buttons,
                           Icon icon) = 0;
    // nullopt when cancelled.
    virtual std::optional<QString> inputBox(QWidget* owner, const QString& caption, const QString& prompt,
                                            const QString& initial) = 0;
    // Empty when cancelled.
    virtual QString openFileName(QWidget* owner, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString saveFileName(QWidget* owner, const QString& caption, const QString& proposed,
                                 const QString& filter) = 0;
    virtual std::optional<QColor> color(QWidget* owner, const QColor& initial) = 0;
    virtual std::optional<QFont> font(QWidget* owner, const QFont& initial) = 0;
    virtual QString folder(QWidget* owner, const QString& title, const QString& initial) = 0;

    // Face, size, style and colour of text in one step; nullopt when
    // cancelled. By default the font picker, then the colour picker, whose
    // cancelling leaves the colour invalid (unchanged).
    struct TextFont
    {
        QFont font;
        QColor color;
    };
    virtual std::optional<TextFont> textFont(QWidget* owner, const TextFont& initial);

    // The instance in use; the Qt implementation unless a test installed another.
    static Dialogs& instance();
    static void setInstance(Dialogs* dialogs); // nullptr restores the Qt implementation
};

// Convenience wrappers with the program's captions.
namespace Ui {
void info(const QString& text, QWidget* owner = nullptr);    // "提示", OK
void warning(const QString& text, QWidget* owner = nullptr); // "警告", OK
bool confirm(const QString& text, QWidget* owner = nullptr); // "提示", OK/Cancel; true on OK
// "是否保存修改?" ("提示", Yes/No/Cancel), asked before unsaved work would be
// replaced or closed: Dialogs::Yes saves, Dialogs::No drops, anything else stays.
int askToSaveChanges(QWidget* owner);
// Runs a command; a UserError it raises is shown with warning(). False when
// the command failed.
bool guarded(QWidget* owner, const std::function<void()>& command);
} // namespace Ui

class QtDialogs final : public Dialogs
{
public:
    int messageBox(QWidget* owner, const QString& text, const QString& caption, Buttons buttons,
                   Icon icon) override;
    std::optional<QString> inputBox(QWidget* owner, const QString& caption, const QString& prompt,
                                    const QString& initial) override;
    QString openFileName(QWidget* owner, const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString saveFileName(QWidget* owner, const QString& caption, const QString& proposed,
                         const QString& filter) override;
    std::optional<QColor> color(QWidget* owner, const QColor& initial) override;
    std::optional<QFont> font(QWidget* owner, const QFont& initial) override;
    QString folder(QWidget* owner, const QString& title, const QString& initial) override;
    // The program's own font dialog (TextFontDialog).
    std::optional<TextFont> textFont(QWidget* owner, const TextFont& initial) override;
};
