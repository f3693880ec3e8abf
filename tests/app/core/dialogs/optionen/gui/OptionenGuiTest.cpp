// The options dialog on a real X server: its texts are readable on a screenshot, the unavailable
// entries included.
#include "TestUmgebung.h"

#include "core/basTools.h"
#include "core/dialogs/frmOptions.h"

#include "support/Bildschirm.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Relative luminance and contrast ratio as the accessibility guidelines define them.
double Leuchtdichte(QRgb c)
{
    const auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
}

double Kontrast(QRgb a, QRgb b)
{
    const double la = Leuchtdichte(a), lb = Leuchtdichte(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Messung {
    double kontrast = 0;   // of the text's colour against the background under it, the worst row
    int textPunkte = 0;
};

// In `bereich` of the screenshot: each row's background is its most frequent colour, text is what
// differs from it. The text's colour is its pixel that stands out most from its row; it is measured
// against the background of every row that the text covers.
Messung MissText(const QImage& bild, const QRect& bereich)
{
    Messung m;
    std::vector<std::pair<int, QRgb>> hintergruende;   // row, its background
    QRgb textFarbe = 0;
    double staerkster = 0;
    for (int y = bereich.top(); y <= bereich.bottom(); ++y) {
        std::map<QRgb, int> haeufig;
        for (int x = bereich.left(); x <= bereich.right(); ++x)
            ++haeufig[bild.pixel(x, y) & 0xFFFFFF];
        const QRgb grund = std::max_element(haeufig.begin(), haeufig.end(), [](const auto& a, const auto& b) {
                               return a.second < b.second;
                           })->first;
        bool text = false;
        for (int x = bereich.left(); x <= bereich.right(); ++x) {
            const QRgb p = bild.pixel(x, y) & 0xFFFFFF;
            const double k = Kontrast(p, grund);
            if (k < 1.2)
                continue;
            text = true;
            ++m.textPunkte;
            if (k > staerkster) {
                staerkster = k;
                textFarbe = p;
            }
        }
        if (text)
            hintergruende.emplace_back(y, grund);
    }
    m.kontrast = hintergruende.empty() ? 0 : 1e9;
    for (const auto& [y, grund] : hintergruende)
        m.kontrast = std::min(m.kontrast, Kontrast(textFarbe, grund));
    return m;
}

class OptionenGui : public testumgebung::MitHauptdatenbank {
protected:
    void SetUp() override
    {
        MitHauptdatenbank::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        basTools::SetzeOption(26, QStringLiteral("1;1;1;1;0;0;1"));
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        MitHauptdatenbank::TearDown();
    }
};

TEST_F(OptionenGui, UnavailableSoundFileFormatsAreReadable)
{
    frmOptions d;
    d.tbsOptions()->setCurrentIndex(2);   // "Sound-Dateien"
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTest::qWait(200);   // the window manager draws before the picture; nothing is checked on it
    const QString datei = testhilfe::SpeichereBildschirm(QStringLiteral("optionen"), QStringLiteral("sound-dateien"));
    const QImage bild = QImage(datei).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(bild.isNull());

    for (int i : {0, 4, 5}) {
        QCheckBox* box = d.chkEinleseFormate(i);
        SCOPED_TRACE(box->text().toStdString());
        ASSERT_FALSE(box->isEnabled());
        QStyleOptionButton opt;
        opt.initFrom(box);
        opt.text = box->text();
        const QRect inhalt = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, box);
        const QRect aufSchirm(box->mapToGlobal(inhalt.topLeft()), inhalt.size());
        ASSERT_TRUE(bild.rect().contains(aufSchirm));
        const Messung m = MissText(bild, aufSchirm);
        EXPECT_GT(m.textPunkte, 10) << "no text found";
        EXPECT_GE(m.kontrast, 4.5);
    }
}

} // namespace
