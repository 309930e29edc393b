#pragma once

// Message boxes, the folder picker and the keyboard state, through the
// program's Dialogs seam so tests answer them.

#include "Dialogs.h"

#include <QString>

class QWidget;

bool isCtrlKeyDown();
// Returns Dialogs::Button. The caption defaults to "提示".
int showMessageBox(const QString& text, QWidget* owner = nullptr, const QString& caption = QString(),
                   Dialogs::Buttons buttons = Dialogs::Buttons::Ok);
// True with the chosen folder (ending in "/") in *path; false when cancelled.
bool browseForFolder(const QString& title, const QString& initialFolder, QWidget* owner, bool newStyle,
                     QString* path);
