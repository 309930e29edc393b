/*
 * Each dialog override records what it was asked and its starting values, then pops the next
 * scripted answer from that dialog's queue via takeFront, using a default once the queue runs dry.
 * Answers match by call order within each queue.
 */
#include "ScriptedDialogs.h"

// ---- scripted dialogs ----------------------------------------------------

namespace {
// Removes and returns the oldest queued value, or returns fallback without touching the queue when
// it is empty.
template <typename T> T takeFront(std::deque<T>& q, T fallback)
{
    if (q.empty())
        return fallback;
    T v = std::move(q.front());
    q.pop_front();
    return v;
}
} // namespace

ScriptedDialogs::ScriptedDialogs()
{
    Dialogs::setInstance(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    Dialogs::setInstance(nullptr);
}

QStringList ScriptedDialogs::messageTexts() const
{
    QStringList out;
    for (const auto& m : m_messages)
        out << m.text;
    return out;
}

int ScriptedDialogs::messageBox(QWidget*, const QString& text, const QString& caption, Buttons, Icon)
{
    m_messages.push_back({text, caption});
    // Unscripted message boxes answer Ok, so a test with no queued buttons still gets through
    // confirmations.
    return takeFront(m_buttons, int(Ok));
}

std::optional<QString> ScriptedDialogs::inputBox(QWidget*, const QString&, const QString& prompt,
                                                 const QString& initial)
{
    m_asked << prompt;
    m_initialInputs << initial;
    // An empty optional stands for a cancelled input box.
    return takeFront(m_inputs, std::optional<QString>{});
}

QString ScriptedDialogs::openFileName(QWidget*, const QString& caption, const QString&, const QString&)
{
    m_asked << caption;
    return takeFront(m_files, QString());
}

QString ScriptedDialogs::saveFileName(QWidget*, const QString& caption, const QString& proposed,
                                      const QString&)
{
    m_asked << caption;
    m_proposedFileNames << proposed;
    // Open and save pickers share m_files, so their answers are consumed in one combined order.
    return takeFront(m_files, QString());
}

std::optional<QColor> ScriptedDialogs::color(QWidget*, const QColor&)
{
    m_asked << QStringLiteral("color");
    return takeFront(m_colors, std::optional<QColor>{});
}

std::optional<QFont> ScriptedDialogs::font(QWidget*, const QFont& initial)
{
    m_asked << QStringLiteral("font");
    m_initialFonts << initial;
    return takeFront(m_fonts, std::optional<QFont>{});
}

QString ScriptedDialogs::folder(QWidget*, const QString& title, const QString&)
{
    m_asked << title;
    return takeFront(m_folders, QString());
}
