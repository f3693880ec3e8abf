/*
 * Helpers for the user interface: they strip characters from file names, test held modifier keys,
 * write to the main window's message label, read locale separators and formats, measure the title
 * bar, fill a list with genres and read the option lines for category names and sound formats. The
 * genre list goes through the shared DataEnvironment from DB(), and the two option readers use
 * HoleOption. The other helpers only query Qt.
 */
#include "core/basTools.h"

#include "core/db/DataEnvironment.h"
#include "core/texts/Systemmeldung.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMainWindow>
#include <QStyle>

#include <stdexcept>

namespace basTools {

QString BereinigeDateiname(const QString& name, int beep)
{
    // Each of these nine characters is dropped wherever it occurs, e.g. "a:b?.mp3" becomes
    // "ab.mp3"; every other character, spaces included, stays.
    static const QString verboten = QStringLiteral("\\/:*?\"<>|");
    QString ergebnis;
    ergebnis.reserve(name.size());
    for (QChar c : name)
        if (!verboten.contains(c))
            ergebnis += c;
    // It beeps only when something was removed and beep is nonzero; an unchanged name stays
    // silent.
    if (ergebnis != name && beep != 0)
        QApplication::beep();
    return ergebnis;
}

bool PruefeTasten(int key, int key2, int key3)
{
    const Qt::KeyboardModifiers gedrueckt = QGuiApplication::queryKeyboardModifiers();
    // Codes 16, 17 and 18 test Shift, Control and Alt. Any other code counts as not held, so the
    // whole test then fails.
    auto unten = [&](int code) {
        switch (code) {
        case 16: return gedrueckt.testFlag(Qt::ShiftModifier);
        case 17: return gedrueckt.testFlag(Qt::ControlModifier);
        case 18: return gedrueckt.testFlag(Qt::AltModifier);
        default: return false;
        }
    };
    if (!unten(key))
        return false;
    // A zero key2 ends the test after the first key, and key3 is checked only when nonzero. For
    // example, (17, 16, 0) asks for Control and Shift together.
    if (key2 == 0)
        return true;
    return unten(key2) && (key3 == 0 || unten(key3));
}

void ZeigeMeldung(const QString& text)
{
    // Only a top-level widget named frmMain is searched, and the first label named Meldung below
    // it gets the text.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != QLatin1String("frmMain"))
            continue;
        if (auto* panel = w->findChild<QLabel*>(QStringLiteral("Meldung"))) {
            panel->setText(text);
            return;
        }
    }
    // Reached when no such window or label exists; the exception goes to the caller.
    throw std::runtime_error("the main window has no status-bar panel \"Meldung\"");
}

QString HoleLocaleInfo(int infoTyp, bool userLocale)
{
    // A true userLocale picks the default QLocale, otherwise the system's locale is used.
    const QLocale locale = userLocale ? QLocale() : QLocale::system();
    switch (infoTyp) {
    case 14: return locale.decimalPoint();
    case 15: return locale.groupSeparator();
    // The date separator is taken from the short date format: "." when that format holds a dot,
    // else "/".
    case 29: return locale.dateFormat(QLocale::ShortFormat).contains(QLatin1Char('.')) ? QStringLiteral(".")
                                                                                           : QStringLiteral("/");
    case 30: return QStringLiteral(":");
    case 31: return locale.dateFormat(QLocale::ShortFormat);
    case 32: return locale.dateFormat(QLocale::LongFormat);
    // Any code not listed returns an empty string.
    default: return {};
    }
}

double HoleTitelleistenHoehe(QWidget* fenster, int scaleMode)
{
    const QStyle* style = fenster ? fenster->style() : QApplication::style();
    // Without a widget the application style is asked; without any style the height is 0.
    const int pixel = style ? style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, fenster) : 0;
    switch (scaleMode) {
    case 0:
    // Modes 0 and 1 give the pixels times 15, e.g. 20 pixels become 300.0. Mode 3 gives the pixels
    // as they are, and other modes give 0.
    case 1: return pixel * 15.0;
    case 3: return pixel;
    default: return 0;
    }
}

void FuelleGenreListe(QListWidget* liste)
{
    DataEnvironment& db = DB();
    // Oeffne refuses a recordset that is still open, so a leftover one is closed before the query
    // runs again.
    if (db.rsAlleGenres.IsOpen())
        db.rsAlleGenres.Close();
    db.AlleGenres();
    // The list is cleared only after the query has opened, so a failing query leaves the old
    // entries in place.
    liste->clear();
    jet::Recordset& rs = db.rsAlleGenres;
    while (!rs.Eof()) {
        auto* item = new QListWidgetItem(QString::fromStdString(rs.GetValue("GenreName").AsText()), liste);
        const jet::Value id = rs.GetValue("GenreID");
        // Each item keeps its GenreID in Qt::UserRole, or an invalid QVariant when the ID is null.
        item->setData(Qt::UserRole, id.IsNull() ? QVariant() : QVariant(static_cast<qlonglong>(id.AsInt())));
        rs.MoveNext();
    }
}

QStringList HoleKatNamen()
{
    const QString zeile = HoleOption(6);
    // Option 6 holds the names separated by carriage returns. An empty option gives an empty list
    // rather than a list with one empty name.
    return zeile.isEmpty() ? QStringList() : zeile.split(QLatin1Char('\r'));
}

QString HoleSFFormate()
{
    static const QStringList formate = {QStringLiteral("MP3"), QStringLiteral("MPG"), QStringLiteral("WAV"),
                                        QStringLiteral("OGG"), QStringLiteral("IFF;AIFF"), QStringLiteral("AAC"),
                                        QStringLiteral("WMA")};
    try {
        const QString zeile = HoleOption(26);
        if (zeile.isEmpty())
            return {};
        // The n-th switch turns on the n-th format, e.g. "1;0;1" gives "MP3;WAV". Only entries
        // whose Val is nonzero are kept, so a line of zeros gives an empty string.
        const QStringList schalter = zeile.split(QLatin1Char(';'));
        // More switches than formats would index past the table. The throw lands in the catch
        // below.
        if (schalter.size() > formate.size())
            throw std::out_of_range("option line 26 holds more than seven formats");
        QStringList ergebnis;
        for (qsizetype i = 0; i < schalter.size(); ++i)
            if (Val(schalter.at(i)) != 0)
                ergebnis << formate.at(i);
        return ergebnis.join(QLatin1Char(';'));
    } catch (...) {
        // Any error, including the one thrown above, is reported through Systemmeldung with this
        // function's and module's names, and the caller gets an empty string.
        Systemmeldung::Zeige(Systemmeldung::Fehlertext(Systemmeldung::AktuelleFehlernummer(),
                                                       Systemmeldung::AktuelleFehlerbeschreibung(),
                                                       QStringLiteral("HoleSFFormate"), QStringLiteral("basTools")));
        return {};
    }
}

} // namespace basTools
