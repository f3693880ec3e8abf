#include "common/Textfeld.h"

#include "MitAnwendung.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace {

class TextfeldTest : public MitAnwendung {};

// A paste of data in no format leaves the text as it is; data that holds text is pasted as in
// any box.
TEST_F(TextfeldTest, PastesTextAndIgnoresDataInNoFormat)
{
    Textfeld feld;
    feld.setPlainText(QStringLiteral("alt"));
    feld.moveCursor(QTextCursor::End);
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    feld.paste();
    EXPECT_EQ(feld.toPlainText(), QStringLiteral("alt"));
    auto* text = new QMimeData;
    text->setText(QStringLiteral(" neu"));
    QGuiApplication::clipboard()->setMimeData(text);
    feld.paste();
    EXPECT_EQ(feld.toPlainText(), QStringLiteral("alt neu"));
}

} // namespace
