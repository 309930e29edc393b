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
    auto* text = new QLabel(QStringLiteral("桌面时钟、闹钟、开机提醒、网址与电话本、记事本、工作日志。\n"
                                           "本软件按现状提供,不附带任何担保;请定期备份您的数据库。"),
                            this);
    text->setWordWrap(true);
    auto* link = new QLabel(QStringLiteral("<a href=\"https://quillmesa.invalid/\">个人主页</a>"), this);
    link->setOpenExternalLinks(true);
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("BitBtn1"));
    connect(quit, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(version);
    layout->addWidget(text);
    layout->addWidget(link);
    layout->addLayout(buttons);
    resize(360, 200);
}
