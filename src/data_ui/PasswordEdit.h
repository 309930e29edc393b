#pragma once

class QLineEdit;
class QWidget;

// A masked entry of at most 10 characters, as every password box of the login
// windows has.
QLineEdit* makePasswordEdit(QWidget* parent, const char* objectName);
