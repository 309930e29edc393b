#pragma once

#include <functional>

class QDialog;

// Every modal window of the notebook is run through here: exec() in the
// program; a test installs a runner that fills the window in and presses its
// buttons instead of entering a nested event loop.
namespace NoteModal {

int Run(QDialog& dialog);

using Runner = std::function<int(QDialog&)>;
// An empty runner restores exec().
void SetRunner(Runner runner);

class Scoped
{
public:
    explicit Scoped(Runner runner) { SetRunner(std::move(runner)); }
    ~Scoped() { SetRunner({}); }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;
};

} // namespace NoteModal
