// The settings store: option lines and per-window values in tblUserFormDaten, always read from
// and written to the database, values bound.
#include "core/basTools.h"

#include "core/db/DataEnvironment.h"
#include "core/mainwindow/Kindbereich.h"
#include "core/texts/Systemmeldung.h"
#include "core/basGlobal.h"

#include "jet/Error.h"

#include <QLocale>
#include <QRect>
#include <QWidget>

#include <cmath>
#include <stdexcept>

namespace basTools {

namespace {

// Option lines are stored in one SonstigeWerte text, joined by CR LF.
const QString kZeilenTrenner = QStringLiteral("\r\n");
// Positions are stored in twips and converted at 15 per pixel: a stored 1500 is 100 pixels.
constexpr double kTwipsJePixel = 15.0;

std::string Benutzer() { return basGlobal::DBBenutzer.toStdString(); }

// An empty text gives no lines at all, rather than one empty line.
QStringList Zeilen(const QString& text) { return text.isEmpty() ? QStringList() : text.split(kZeilenTrenner); }

// Runs the shared window-routine command: the row of the user and key, at most one.
jet::Recordset& OeffneFormDaten(const QString& schluessel)
{
    DataEnvironment& db = DB();
    // The recordset is shared, so one still open from an earlier call is closed before the command
    // runs again.
    if (db.rscmdUserFormDaten.IsOpen())
        db.rscmdUserFormDaten.Close();
    // Selects by the database user and the window or owner key.
    db.cmdUserFormDaten(Benutzer(), schluessel.toStdString());
    return db.rscmdUserFormDaten;
}

void SchliesseFormDaten()
{
    DataEnvironment& db = DB();
    if (db.rscmdUserFormDaten.IsOpen())
        db.rscmdUserFormDaten.Close();
}

QString Zahl(double wert)
{
    // The C locale keeps the decimal point '.', and 15 significant digits in 'g' form drop
    // trailing zeros: 22500.0 gives "22500".
    return QLocale::c().toString(wert, 'g', 15);
}

} // namespace

QString AlsOptionsText(const QVariant& wert)
{
    // Types not listed, integers and strings among them, go through QVariant::toString.
    switch (wert.typeId()) {
    case QMetaType::Bool:
        return wert.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        return Zahl(wert.toDouble());
    case QMetaType::QDateTime:
        return wert.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        // A plain date gets midnight appended, so it is stored like a date with time.
        return wert.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    default:
        return wert.toString();
    }
}

QString HoleOption(int n)
{
    jet::Recordset rs = DB().TitelDB.OpenRecordset(
        "SELECT SonstigeWerte FROM tblUserFormDaten WHERE UserName = ? AND Formular = 'frmMain'", {Benutzer()},
        jet::LockType::ReadOnly);
    // With no option row for the user yet, every line reads as empty.
    if (rs.Eof())
        return {};
    const QStringList zeilen = Zeilen(QString::fromStdString(rs.GetValue("SonstigeWerte").AsText()));
    return n >= 0 && n < zeilen.size() ? zeilen.at(n) : QString();
}

void SetzeOption(int n, const QVariant& wert)
{
    try {
        if (n < 0)
            return;
        const QString text = AlsOptionsText(wert);
        if (text.contains(QLatin1Char('\n')) || (n != 6 && text.contains(QLatin1Char('\r'))))
            return;
        jet::Connection& c = DB().TitelDB;
        jet::Recordset rs = c.OpenRecordset(
            "SELECT SonstigeWerte FROM tblUserFormDaten WHERE UserName = ? AND Formular = 'frmMain'", {Benutzer()},
            jet::LockType::ReadOnly);
        QStringList zeilen;
        // A missing row is made first so the UPDATE below finds it; its lines start empty.
        if (rs.Eof())
            c.Execute("INSERT INTO tblUserFormDaten (UserName, Formular) VALUES (?, 'frmMain')", {Benutzer()});
        else
            zeilen = Zeilen(QString::fromStdString(rs.GetValue("SonstigeWerte").AsText()));
        // Closed before the UPDATE runs on the same connection.
        rs.Close();
        while (zeilen.size() <= n)
            zeilen.append(QString());
        zeilen[n] = text;
        c.Execute("UPDATE tblUserFormDaten SET SonstigeWerte = ? WHERE  UserName = ? AND Formular = 'frmMain'",
                  {zeilen.join(kZeilenTrenner).toStdString(), Benutzer()});
    } catch (...) {
    }
}

bool LadeFormPos(QWidget* fenster, bool mitGroesse) { return LadeFormPos(fenster, mitGroesse, fenster); }

bool LadeFormPos(const QWidget* fenster, bool mitGroesse, QWidget* traeger)
{
    // Starts from the current geometry, so parts not read keep their present values.
    QRect ziel(traeger->pos(), traeger->size());
    bool gesetzt = false;
    bool ganz = false;
    try {
        jet::Recordset& rs = OeffneFormDaten(fenster->objectName());
        if (rs.Eof()) {
            SchliesseFormDaten();
            return false;
        }
        const QStringList teile = QString::fromStdString(rs.GetValue("FormPos").AsText()).split(QLatin1Char(';'));
        SchliesseFormDaten();
        // Reads element i in twips and turns it into pixels; a missing or non-numeric element
        // throws and ends the reading.
        auto pixel = [&](int i) {
            const auto zahl = i < teile.size() ? AlsZahl(teile.at(i)) : std::nullopt;
            if (!zahl)
                throw std::invalid_argument("no position stored");
            return static_cast<int>(std::lround(*zahl / kTwipsJePixel));
        };
        // Taken in the design's order; what was read before a bad element keeps its new value.
        ziel.moveLeft(pixel(0));
        // Once the left edge is read, the window is moved even if later elements fail.
        gesetzt = true;
        ziel.moveTop(pixel(1));
        if (mitGroesse) {
            ziel.setWidth(pixel(2));
            ziel.setHeight(pixel(3));
        }
        // Reached only when every element asked for was read.
        ganz = true;
    } catch (...) {
    }
    if (gesetzt) {
        // A place stored on a larger screen, or under a larger main window, would leave part of
        // the window where the user cannot reach it.
        ziel = Kindbereich::EingepasstePosition(traeger, ziel);
        traeger->move(ziel.topLeft());
        // Resized only when the fitted size differs.
        if (ziel.size() != traeger->size())
            traeger->resize(ziel.size());
    }
    return ganz;
}

void SpeichereFormPos(QWidget* fenster) { SpeichereFormPos(fenster, fenster); }

void SpeichereFormPos(const QWidget* fenster, const QWidget* traeger)
{
    // A minimised window's geometry is not the one to restore, so nothing is stored.
    if (traeger->isMinimized())
        return;
    try {
        // Stored as x;y;width;height in twips, e.g. 100 pixels as "1500".
        const QString pos = QStringList{Zahl(traeger->x() * kTwipsJePixel), Zahl(traeger->y() * kTwipsJePixel),
                                        Zahl(traeger->width() * kTwipsJePixel), Zahl(traeger->height() * kTwipsJePixel)}
                                .join(QLatin1Char(';'));
        jet::Recordset& rs = OeffneFormDaten(fenster->objectName());
        // A new row starts with an empty SonstigeWerte.
        if (rs.Eof())
            rs.AddNew({"UserName", "Formular", "FormPos", "SonstigeWerte"},
                      {Benutzer(), fenster->objectName().toStdString(), pos.toStdString(), std::string()});
        else
            rs.Update({"FormPos"}, {pos.toStdString()});
        SchliesseFormDaten();
    } catch (...) {
        // Unlike the other writers, a failure here is shown to the user.
        Systemmeldung::Zeige(Systemmeldung::AktuelleFehlerbeschreibung());
    }
}

QString HoleFormWert(const QString& schluessel, int index, const QString& trenner)
{
    try {
        jet::Recordset& rs = OeffneFormDaten(schluessel);
        if (rs.Eof()) {
            SchliesseFormDaten();
            return {};
        }
        const QString text = QString::fromStdString(rs.GetValue("SonstigeWerte").AsText());
        SchliesseFormDaten();
        // A negative index answers the whole text without splitting.
        if (index < 0)
            return text;
        const QStringList teile = text.split(trenner);
        // Missing elements give the empty text: "a|b" split at "|" has no index 2.
        return index < teile.size() ? teile.at(index) : QString();
    } catch (...) {
        return {};
    }
}

QString HoleFormWert(const QWidget* fenster, int index, const QString& trenner)
{
    return HoleFormWert(fenster->objectName(), index, trenner);
}

void SetzeFormWert(const QString& schluessel, const QString& text)
{
    // An empty text leaves the stored one as it is, so this cannot clear a value.
    if (text.isEmpty())
        return;
    try {
        jet::Recordset& rs = OeffneFormDaten(schluessel);
        if (rs.Eof())
            rs.AddNew({"UserName", "Formular", "SonstigeWerte"}, {Benutzer(), schluessel.toStdString(), text.toStdString()});
        else
            rs.Update({"SonstigeWerte"}, {text.toStdString()});
        SchliesseFormDaten();
    } catch (...) {
    }
}

void SetzeFormWert(const QWidget* fenster, const QString& text) { SetzeFormWert(fenster->objectName(), text); }

double Val(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    // Scans an optional sign, then digits and one '.' with digits; the number stops at the first
    // other character, so "1e5" gives 1.
    if (i < t.size() && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-')))
        ++i;
    const qsizetype start = i;
    while (i < t.size() && t.at(i).isDigit())
        ++i;
    if (i < t.size() && t.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < t.size() && t.at(i).isDigit())
            ++i;
    }
    // Nothing numeric was scanned after the sign, so the answer is 0.
    if (i == start)
        return 0;
    bool ok = false;
    const double d = QLocale::c().toDouble(t.left(i), &ok);
    // A lone "." is scanned but fails to convert, and gives 0.
    return ok ? d : 0;
}

std::optional<double> AlsZahl(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    // The locale-free form is tried first, then the user's locale.
    double d = QLocale::c().toDouble(t, &ok);
    if (ok)
        return d;
    d = QLocale().toDouble(t, &ok);
    if (ok)
        return d;
    return std::nullopt;
}

std::optional<QDateTime> AlsDatum(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // ISO forms come first, since that is how AlsOptionsText writes dates.
    for (const char* form : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(form));
        if (d.isValid())
            return d;
    }
    const QLocale locale;
    // Then the user's locale forms, short before long; a text that is only a date becomes midnight
    // of that day.
    for (QLocale::FormatType form : {QLocale::ShortFormat, QLocale::LongFormat}) {
        QDateTime d = locale.toDateTime(t, form);
        if (d.isValid())
            return d;
        const QDate tag = locale.toDate(t, form);
        if (tag.isValid())
            return QDateTime(tag, QTime(0, 0));
    }
    // The general date forms of the old option rows ("dd.MM.yyyy HH:mm:ss" and the like).
    const QString datum = locale.dateFormat(QLocale::ShortFormat);
    // Last, fixed forms: the locale's short date with a time of day, then dotted day-month-year
    // and slashed month-day-year texts, each with and without a time.
    for (const QString& form : {datum + QStringLiteral(" HH:mm:ss"), datum + QStringLiteral(" H:mm:ss"),
                                QStringLiteral("dd.MM.yyyy HH:mm:ss"), QStringLiteral("dd.MM.yyyy"),
                                QStringLiteral("M/d/yyyy h:mm:ss AP"), QStringLiteral("M/d/yyyy")}) {
        const QDateTime d = locale.toDateTime(t, form);
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

} // namespace basTools
