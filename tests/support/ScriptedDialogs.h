#pragma once

#include "Dialogs.h"

#include <QList>
#include <deque>
#include <vector>

// Test double: answers come from queues filled in advance. A message box with
// no queued answer returns Ok; every other dialog with no queued answer is
// cancelled. Installs itself on construction and restores the Qt dialogs on
// destruction.
class ScriptedDialogs final : public Dialogs
{
public:
    struct Message
    {
        QString text;
        QString caption;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    void setNextAnswer(int button) { m_buttons.push_back(button); }
    void setNextInput(std::optional<QString> text) { m_inputs.push_back(std::move(text)); }
    void setNextFileName(const QString& name) { m_files.push_back(name); }
    void setNextColor(std::optional<QColor> c) { m_colors.push_back(c); }
    void setNextFont(std::optional<QFont> f) { m_fonts.push_back(std::move(f)); }
    void setNextFolder(const QString& path) { m_folders.push_back(path); }

    const std::vector<Message>& messages() const { return m_messages; }
    QStringList messageTexts() const;
    void clearMessages() { m_messages.clear(); }
    // Prompts of the input boxes and captions of the pickers, in order.
    const QStringList& asked() const { return m_asked; }
    // What the input boxes were opened with, what the save pickers proposed
    // and the fonts the font picker started from, in order.
    const QStringList& initialInputs() const { return m_initialInputs; }
    const QStringList& proposedFileNames() const { return m_proposedFileNames; }
    const QList<QFont>& initialFonts() const { return m_initialFonts; }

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

private:
    std::deque<int> m_buttons;
    std::deque<std::optional<QString>> m_inputs;
    std::deque<QString> m_files;
    std::deque<std::optional<QColor>> m_colors;
    std::deque<std::optional<QFont>> m_fonts;
    std::deque<QString> m_folders;
    std::vector<Message> m_messages;
    QStringList m_asked;
    QStringList m_initialInputs;
    QStringList m_proposedFileNames;
    QList<QFont> m_initialFonts;
};
