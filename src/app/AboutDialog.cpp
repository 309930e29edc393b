/*
 * Builds the about dialog: a bold 20-pixel title, a version line taken from QUILLMESA_VERSION,
 * four fixed lines of text, and one right-aligned button that closes the dialog.
 */
#include "AboutDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("f_about"));
    setWindowTitle(QStringLiteral("关于"));
    auto* title = new QLabel(QStringLiteral("岫禾桌面 Quillmesa"), this);
    QFont f = title->font();
    f.setPixelSize(20);
    f.setBold(true);
    title->setFont(f);
    auto* version = new QLabel(QStringLiteral("版本 ") + QStringLiteral(QUILLMESA_VERSION), this);
    // Fixed lines rather than word wrap, which breaks a word across lines at
    // this width; no contact link, there is no page to open.
    auto* text = new QLabel(QStringLiteral("桌面时钟、闹钟、开机提醒、网址与电话本、\n"
                                           "记事本、工作日志与阴历查询。\n"
                                           "本软件按现状提供,不附带任何担保;\n"
                                           "请定期备份您的数据库。"),
                            this);
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("BitBtn1"));
    // Accepting closes the dialog with the Accepted result.
    connect(quit, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(version);
    layout->addWidget(text);
    layout->addLayout(buttons);
    // SetFixedSize gives the dialog exactly its layout's size hint, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
