/*
 * Keeps one process-wide runner and sends each modal dialog through it, falling back to exec()
 * when it is empty.
 */
#include "NoteModal.h"

#include <QDialog>

namespace {
NoteModal::Runner& current()
{
    static NoteModal::Runner runner;
    return runner;
}
} // namespace

int NoteModal::Run(QDialog& dialog)
{
    if (current())
        return current()(dialog);
    return dialog.exec();
}

void NoteModal::SetRunner(Runner runner)
{
    current() = std::move(runner);
}
