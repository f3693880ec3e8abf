// The play-log window's tools: playlist, copy for CD, grid view, legend, play the selected rows,
// and the two answers to the mouse over the chart (hover label, click to play).
#include "statistics/frmTitelAnzeige.h"

#include "statistics/Bereichsregeln.h"
#include "statistics/frmVorrangFarben.h"

#include "core/db/DataEnvironment.h"
#include "core/texts/Systemmeldung.h"
#include "core/export/basDateienOpsPlaylist.h"
#include "core/basGlobal.h"
#include "core/mainwindow/Kindbereich.h"
#include "core/mainwindow/frmMain.h"
#include "planning/WinampDienst.h"

#include "jet/QtValue.h"

#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>

namespace {

constexpr double kTwips = 15.0;
constexpr int kLegendenAbstand = 4;   // pixels between the legend's frame and the chart's edges

// The legend, which keeps no place of its own, opens by the top right of the chart of the window
// that asks for it, over the rows or the chart where it must: never over the main window's menus
// and toolbar, nor over this window's toolbars with the date fields. Brought whole into the work
// area of its screen.
void LegeLegendeAn(QWidget* legende, const QWidget* diagramm, const QWidget* fenster)
{
    const QRect sicht(fenster->mapToGlobal(QPoint(0, 0)), fenster->size());
    const QRect flaeche = QRect(diagramm->mapToGlobal(QPoint(0, 0)), diagramm->size()) & sicht;
    if (flaeche.isEmpty())
        return;
    legende->adjustSize();
    // The frame the window manager draws around it, as it draws one around the main window.
    QMargins rand;
    if (const frmMain* haupt = frmMain::Instanz()) {
        const QRect a = haupt->frameGeometry(), i = haupt->geometry();
        rand = QMargins(i.left() - a.left(), i.top() - a.top(), a.right() - i.right(), a.bottom() - i.bottom());
    }
    const int aussenBreite = legende->width() + rand.left() + rand.right();
    const QPoint ort(flaeche.right() + 1 - kLegendenAbstand - aussenBreite, flaeche.top() + kLegendenAbstand);
    legende->move(Kindbereich::EingepasstePosition(legende, QRect(ort, legende->size())).topLeft());
}

} // namespace

int frmTitelAnzeige::Zeile(const char* feld, qint64 wert)
{
    jet::Recordset& rs = Daten();
    if (!rs.IsOpen())
        return -1;
    const int f = rs.FieldIndex(feld);
    if (f < 0)
        return -1;
    const std::int64_t n = rs.RecordCount();
    for (std::int64_t z = 1; z <= n; ++z) {
        const jet::Value v = rs.ValueAt(z, f);
        if (!v.IsNull() && v.AsInt() == wert)
            return static_cast<int>(z);
    }
    return -1;
}

jet::Recordset frmTitelAnzeige::ZeileDesLogs(qint64 logID, int& zeile)
{
    if (offeneZeilen_) {
        jet::Recordset rs = Logdaten::LiesZeile(DB().TitelDB, *offeneZeilen_, logID);
        zeile = rs.RecordCount() > 0 ? 1 : -1;
        return rs;
    }
    zeile = Zeile("TitLogID", logID);
    return Daten();
}

void frmTitelAnzeige::Werkzeug(const QString& key)
{
    const Arbeit arbeit(*this);
    try {
        if (key == QLatin1String("M3U")) {
            if (!Daten().IsOpen())
                return Piep();
            // The shown plays, in the order they were played.
            jet::Recordset folge = Daten().Clone();
            folge.SetSort("Einsatz");
            basDateienOps::SpeicherePlaylist(folge);
        } else if (key == QStringLiteral("FürCDKopieren")) {
            QVariantList titel;
            if (Daten().IsOpen()) {
                jet::Recordset folge = Daten().Clone();
                folge.SetSort("Einsatz");
                const int t = folge.FieldIndex("TitelID"), p = folge.FieldIndex("VollerPfad");
                for (std::int64_t z = 1; z <= folge.RecordCount(); ++z)
                    if (!folge.ValueAt(z, p).IsNull())
                        titel << QVariant::fromValue<qint64>(folge.ValueAt(z, t).AsInt());
            }
            if (titel.isEmpty())
                return Piep();
            if (frmMain* haupt = frmMain::Instanz())
                haupt->OeffneKind(QStringLiteral("frmAktionenAnzeigen"),
                                  {{QStringLiteral("TitelFolge"), titel}, {QStringLiteral("Aktion"), 2}});
        } else if (key == QLatin1String("Liste")) {
            const bool zeigen = !GitterSichtbar();
            if (zeigen)
                LiesOffeneZeilen();
            stapel_->setCurrentIndex(zeigen ? 1 : 0);
            dgLogTitel_->setEnabled(zeigen);
            QAction* a = Knopf(QStringLiteral("Liste"));
            a->setProperty("Bild", zeigen ? QStringLiteral("Grafik") : QStringLiteral("Liste"));
            a->setIcon(style()->standardIcon(zeigen ? QStyle::SP_FileDialogInfoView : QStyle::SP_FileDialogDetailedView));
            a->setToolTip(Text(zeigen ? 1 : 0));
        } else if (key == QLatin1String("Legende")) {
            if (!Legende())
                Legende() = new frmVorrangFarben;
            legende_ = Legende();
            Legende()->SetzeForm(this);
            if (!Legende()->isVisible())
                LegeLegendeAn(Legende(), stapel_, this);
            Legende()->show();
            Legende()->raise();
        } else if (key == QLatin1String("SongPlay")) {
            basGlobal::SetzeFlag(16, true);
            QStringList pfade;
            const int p = Daten().IsOpen() ? Daten().FieldIndex("VollerPfad") : -1;
            for (qint64 k : dg_.selbkm().Liste()) {
                const int z = Zeile("TitLogID", k);
                if (z > 0 && p >= 0 && !Daten().ValueAt(z, p).IsNull())
                    pfade << jet::ToQString(Daten().ValueAt(z, p));
            }
            if (pfade.isEmpty())
                return;
            // Each path is its own argument to the one player; nothing goes through a shell.
            planung::WinAMP_Control& w = planung::Winamp();
            if (!w.WinampBereit())
                return;
            w.WinampBefehl(static_cast<std::int32_t>(winamp::kCmdStop));
            w.WinampPlaylistLeeren();
            for (const QString& pfad : pfade)
                w.WinampDateiHinzu(pfad.toStdString());
            w.WinampBefehl(static_cast<std::int32_t>(winamp::kCmdPlay));
        }
    } catch (...) {
        Systemmeldung::Zeige(Systemmeldung::AktuelleFehlerbeschreibung());
    }
}

void frmTitelAnzeige::TAZ_TitelUnterMaus(qint64 logID, Qt::MouseButtons button, double x, double y)
{
    if (button == Qt::NoButton)
        ZeigeTitelInfo(logID, x, y);
    else if (button == Qt::LeftButton)
        SpieleTitelAusLog(logID);
}

void frmTitelAnzeige::ZeigeTitelInfo(qint64 logID, double x, double y)
{
    if (logID == letzteHover_)
        return;
    letzteHover_ = logID;
    if (logID == 0) {
        lblTitelInfo_->hide();
        return;
    }
    int z = -1;
    jet::Recordset rs;
    try {
        rs = ZeileDesLogs(logID, z);
    } catch (...) {
        return;   // the label stays as it is; the grid and the tools report a failing read
    }
    if (z < 0)
        return;
    auto text = [&](const char* feld) {
        const int f = rs.FieldIndex(feld);
        return f < 0 ? QString() : jet::ToQString(rs.ValueAt(z, f));
    };
    const int fd = rs.FieldIndex("DauerInSeks");
    const jet::Value dauer = fd < 0 ? jet::Value() : rs.ValueAt(z, fd);
    const int fe = rs.FieldIndex("Einsatz");
    // The stored clock time as it stands: a time inside the spring gap is no moment of the local
    // zone, yet it is what the log holds.
    QDate tag;
    QTime zeit;
    const QString einsatz = jet::ToDateAndTime(rs.ValueAt(z, fe), tag, zeit)
                                ? QLocale().toString(tag, QLocale::ShortFormat) + QLatin1Char(' ') +
                                      QLocale().toString(zeit, QLocale::ShortFormat)
                                : text("Einsatz");
    lblTitelInfo_->setText(text("TagTitel") + QLatin1Char('\n') + text("Interpret") + QLatin1Char('\n') + einsatz +
                           QLatin1Char('\n') +
                           Bereichsregeln::Dauer(dauer.IsNumber() ? std::optional<qint64>(dauer.AsInt()) : std::nullopt));
    lblTitelInfo_->adjustSize();
    const int px = static_cast<int>(x / kTwips), py = static_cast<int>(y / kTwips);
    const int links = px - lblTitelInfo_->width() > 0 ? px - lblTitelInfo_->width() : px;
    const int oben = py - lblTitelInfo_->height() > 0 ? py - lblTitelInfo_->height() : py;
    lblTitelInfo_->move(links, oben);
    lblTitelInfo_->show();
    lblTitelInfo_->raise();
    timInfo_->start();
}

void frmTitelAnzeige::SpieleTitelAusLog(qint64 logID)
{
    if (logID == letzteGespielt_)
        return;
    letzteGespielt_ = logID;
    if (logID == 0)
        return;
    int z = -1;
    jet::Recordset rs;
    try {
        rs = ZeileDesLogs(logID, z);
    } catch (...) {
        return;
    }
    if (z < 0)
        return;
    const int f = rs.FieldIndex("VollerPfad");
    const QString pfad = f < 0 ? QString() : jet::ToQString(rs.ValueAt(z, f));
    if (pfad.isEmpty())
        return;
    planung::SpieleFremdeDatei(pfad, false);
}
