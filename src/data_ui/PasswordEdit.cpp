/*
 * Creates a line edit owned by the parent, named for lookup, that masks what is typed.
 */
#include "PasswordEdit.h"

#include <QLineEdit>

QLineEdit* makePasswordEdit(QWidget* parent, const char* objectName)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(objectName));
    e->setMaxLength(10);
    e->setEchoMode(QLineEdit::Password);
    return e;
}
