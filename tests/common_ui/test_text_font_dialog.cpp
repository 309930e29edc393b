// The font dialog of the rich-text font command: every face offers bold and
// italic, and the colour is chosen in the same step.
#include "ScriptedDialogs.h"
#include "TextFontDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {
// Dark pixels of a few characters drawn in the font.
int ink(const QFont& font)
{
    QImage image(240, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(5, 45, QStringLiteral("粗体汉字"));
    }
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, y)) < 128;
    return n;
}
} // namespace

class TestTextFontDialog : public QObject
{
    Q_OBJECT

private slots:
    void songFaceOffersBoldAndItalicThatShow()
    {
        TextFontDialog d;
        d.setTextFont({QFont(QStringLiteral("AR PL UMing CN"), 20), QColor(Qt::blue)});
        QCOMPARE(d.textFont().font.family(), QStringLiteral("AR PL UMing CN"));
        QCOMPARE(d.textFont().font.pointSize(), 20);
        QCOMPARE(d.textFont().color, QColor(Qt::blue));
        QVERIFY(d.m_boldBox->isEnabled());
        QVERIFY(d.m_italicBox->isEnabled());
        const QFont regular = d.textFont().font;
        d.m_boldBox->setChecked(true);
        d.m_italicBox->setChecked(true);
        const QFont bold = d.textFont().font;
        QVERIFY(bold.bold());
        QVERIFY(bold.italic());
        // The face has one light style only; the bold word is still drawn bold.
        QVERIFY2(ink(bold) > ink(regular) * 13 / 10,
                 qPrintable(QStringLiteral("%1 / %2").arg(ink(bold)).arg(ink(regular))));
    }

    void colourInTheSameStep()
    {
        ScriptedDialogs dialogs;
        TextFontDialog d;
        d.setTextFont({QFont(QStringLiteral("DejaVu Sans"), 9), QColor()});
        QCOMPARE(d.textFont().color, QColor(Qt::black)); // no colour yet: black
        dialogs.setNextColor(QColor(Qt::red));
        d.chooseColor();
        QCOMPARE(d.textFont().color, QColor(Qt::red));
        dialogs.setNextColor(std::nullopt); // cancelled: the colour stays
        d.chooseColor();
        QCOMPARE(d.textFont().color, QColor(Qt::red));
        d.m_sizeBox->setCurrentText(QStringLiteral("15"));
        d.m_underlineBox->setChecked(true);
        QCOMPARE(d.textFont().font.pointSize(), 15);
        QVERIFY(d.textFont().font.underline());
    }
};

QTEST_MAIN(TestTextFontDialog)
#include "test_text_font_dialog.moc"
