#include "common/Textfeld.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace {

class TextfeldTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test_common";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
};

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
