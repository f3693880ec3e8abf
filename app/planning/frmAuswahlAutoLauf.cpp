// The planning run of the planning dialog: preview, date range (mode 0) and hour block (mode 1).
#include "planning/frmAuswahlAuto.h"
#include "core/Fensterlauf.h"
#include "core/mainwindow/Fensterrahmen.h"

#include "core/mainwindow/frmMain.h"

#include "core/db/DataEnvironment.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/db/Ordner.h"
#include "core/dialogs/frmMsgBox.h"
#include "core/basTools.h"
#include "planning/Bereichsregler.h"
#include "planning/PlanTabellen.h"
#include "planning/SteuerString.h"
#include "planning/clsAuswahlBerechnen.h"
#include "planning/clsPlayerInTitelPool.h"
#include "planning/clsTitelPlanungPlaylist.h"

#include "common/clsMousePointer.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include "core/texts/Sprachtexte.h"
#include "core/texts/Systemmeldung.h"
#include "common/FuelleParameter.h"
#include <QTimer>
#include <QTreeWidget>

#include <cmath>

using namespace planung;

namespace {

// Hands the text to the main window's status line. Any exception from that call is swallowed, so a
// run can report progress even when no main window exists.
void Status(const QString& text)
{
    try {
        basTools::ZeigeMeldung(text);
    } catch (...) {
        // No main window: the status line has nowhere to go.
    }
}

// Reads program option n and gives an empty string when the lookup throws. Lauf takes option 14 as
// the playlist folder and falls back to the user folder when it is empty.
QString Option(int n)
{
    try {
        return basTools::HoleOption(n);
    } catch (...) {
        return {};
    }
}

// Milliseconds since the first call. The static timer starts on that first call, so only
// differences between two calls mean anything, as in the run times Lauf reports.
qint64 Millisekunden()
{
    static QElapsedTimer uhr;
    if (!uhr.isValid())
        uhr.start();
    return uhr.elapsed();
}

// Gives the date as ISO text with a midnight time appended, in the form "YYYY-MM-DD 00:00:00",
// which LiesZeit and the planner take as a date-time.
std::string DatumText(QDate d) { return d.toString(Qt::ISODate).toStdString() + " 00:00:00"; }

// Every way out of a run, refusals and errors included, gives the refresh timer and the mouse
// pointer back.
class LaufKlammer {
public:
    // The destructor starts the timer unconditionally, so it runs again after the bracket whether
    // or not it was running before. The timer must outlive the bracket.
    explicit LaufKlammer(QTimer* timer) : timer_(timer)
    {
        timer_->stop();
        zeiger_.SetPointer(11);
    }
    ~LaufKlammer() { timer_->start(); }
    LaufKlammer(const LaufKlammer&) = delete;
    LaufKlammer& operator=(const LaufKlammer&) = delete;

private:
    QTimer* timer_;
    clsMousePointer zeiger_;
};

} // namespace

// A second call while aktiv_ is set only beeps. The pool must be open and hold records, else error
// 1002 with text 32 is raised. The preview plans 14 titles from today into the tree. Mode 1 plans
// the hours in txtBPM_[3] from the next full hour into an .m3u file. Mode 0 first clears
// overlapping PlaylistLog entries, then plans the date range and hour span. Every caught error
// goes through fehlerBox, which clears aktiv_ and vorschau_.
void frmAuswahlAuto::Lauf(bool vorschau)
{
    if (aktiv_) {
        QApplication::beep();
        return;
    }
    // TP_TitelGeplant reads vorschau_ to decide whether each planned title also becomes a row in
    // the tree.
    vorschau_ = vorschau;
    // closeEvent turns a close during the run into a stop; the main window waits for the run.
    const Fensterlauf lauf(
        this,
        [this] {
            // Before the first planner of this run exists, tp_ may be empty or hold the previous
            // planner; the stop then only marks that one.
            if (tp_)
                tp_->Abbruch = true;
        },
        Fensterlauf::Schluss::Fenster);
    const auto fehlerBox = [this](const QString& beschreibung) {
        basTools::ZeigeMsgBox(beschreibung, QCoreApplication::applicationName(), 0, std::nullopt, -1, this);
        aktiv_ = false;
        vorschau_ = false;
    };
    try {
        // A pool build waiting to run is cancelled so the pool does not change while titles are
        // planned from it.
        aufbauTimer_->stop();
        if (!pool_->TitelRS().IsOpen() || pool_->TitelRS().RecordCount() <= 0)
            throw PlanungsFehler("frmAuswahlAuto", 1002, Text(32).toStdString());
        aktiv_ = true;
        laufStart_ = Millisekunden();
        // The bracket lives until the end of the try block. Every return or throw from here on
        // restarts the timer, and on a throw this happens before the catch handler runs.
        LaufKlammer klammer(timer1_);
        // The control string is read once. Every planner built by neuerPlaner gets the same
        // values.
        const SteuerString steuer = SteuerString::Lies(HoleExtraWerte().toStdString());
        const auto neuerPlaner = [&] {
            // Assigning tp_ destroys any planner left from an earlier run. The statistics object
            // is replaced together with it, so figures never mix two runs.
            tp_ = std::make_unique<clsTitelPlanungPlaylist>(DB().TitelDB, welt_.planung);
            tp_->TitelGeplant = [this](const PlaylistEreignis& e) { TP_TitelGeplant(e); };
            tp_->Meldung = [](const std::string& t) { Status(QString::fromStdString(t)); };
            tp_->Abgebrochen = [this](const PlanungsMeldung& m) {
                basTools::ZeigeMsgBox(ModulText(m) + QLatin1Char('\r'),
                                      QCoreApplication::applicationName() + QStringLiteral(" - Auswahl"), 4,
                                      std::nullopt, -1, this);
            };
            SetzePlanerWerte(*tp_, steuer);
            statistik_ = std::make_shared<clsAuswahlBerechnen>();
        };

        if (vorschau_) {
            lvwStreaming_->clear();
            lvwStreaming_->show();
            lvwStreaming_->raise();
            neuerPlaner();
            tp_->init(pool_->PoolTabelle(), statistik_, 1, DatumText(Heute()));
            tp_->PlaneTitel(2, "", "", 0, 14, "");
            Status(Text(31) + Sekundentext((Millisekunden() - laufStart_) / 1000.0) + Text(30));
            // schliessenNachLauf_ is not set here, so after a preview LaufEnde closes the dialog
            // only if a close was asked for during the run.
            aktiv_ = false;
            tp_->Abbruch = false;
            vorschau_ = false;
            LaufEnde();
            return;
        }

        lvwStreaming_->hide();
        // The hour labels are parsed as integers; a label that is not a number counts as hour 0.
        const int vonStunde = lblZeit_[0]->text().toInt();
        const int bisStunde = lblZeit_[1]->text().toInt();
        const QDate erster = dtpDatum_[0]->date(), letzter = dtpDatum_[1]->date();
        QString playlistPfad;
        if (modus_ == 1) {
            Status(Text(29));
            // A missing or non-numeric hour count plans 0 hours. The bar counts seconds: for 3
            // hours, 3 × 3600 gives a maximum of 10800.
            const int stunden = Zahl16(txtBPM_[3]->text()).value_or(0);
            fertigBalken_->setMaximum(stunden * 3600);
            fertigBalken_->setValue(0);
            if (txtM3UName_->text().isEmpty())
                txtM3UName_->setText(StandardPlaylistName(stunden, Text(28), Heute()));
            const QString ordner = Option(14);
            const QString name = txtM3UName_->text() + QStringLiteral(".m3u");
            // Option 14 is used only when it names an existing folder; otherwise the file goes
            // into the user folder.
            playlistPfad = !ordner.isEmpty() && QFileInfo(ordner).isDir() ? QDir(ordner).filePath(name)
                                                                          : QDir(Ordner::Benutzerordner()).filePath(name);
            if (QFileInfo::exists(playlistPfad)) {
                const int antwort = basTools::ZeigeMsgBox(playlistPfad + Text(27), Text(26), 2,
                                                          QStringList{Text(25), Text(24)}, 0, this);
                // Only the first button (index 0) overwrites. Any other answer ends the run before
                // a planner is built, and the bracket restores the timer.
                if (antwort != 0) {
                    aktiv_ = false;
                    return;
                }
            }
            neuerPlaner();
            // ZeigeTAZ derives its period start the same way, from the planning clock's next full
            // hour.
            const Zeitpunkt start = NaechsteVolleStunde(welt_.planung.jetzt());
            tp_->init(pool_->PoolTabelle(), statistik_, 1, ZeitText(start));
            tp_->PlaneTitel(1, ZeitText(start), "", 0, stunden, playlistPfad.toStdString());
        } else if (modus_ == 0) {
            // -1 means the user declined to delete the overlapping entries, so nothing is planned.
            if (PruefeUeberschneidung() == -1) {
                aktiv_ = false;
                return;
            }
            const std::int64_t maximum = FortschrittMaximum(erster, letzter, vonStunde, bisStunde);
            // QProgressBar holds only an int, so a longer span is clamped to INT32_MAX.
            fertigBalken_->setMaximum(static_cast<int>(std::min<std::int64_t>(maximum, INT32_MAX)));
            fertigBalken_->setValue(0);
            neuerPlaner();
            tp_->init(pool_->PoolTabelle(), statistik_, 0,
                      ZeitText(LiesZeit(DatumText(erster)).value_or(0) + vonStunde * kStunde));
            tp_->PlaneTitel(0, DatumText(erster), DatumText(letzter), vonStunde, bisStunde, "");
        }
        // Mode 2, the streaming set-up, plans nothing.

        const QString sekunden = Sekundentext((Millisekunden() - laufStart_) / 1000.0);
        // Titles the pool left out (no priority of 0 to 10, no interpreter) are named with the run.
        QString ausgelassen;
        if (pool_->TitelAusgelassen() > 0)
            ausgelassen = QLatin1Char('\n') +
                          FuelleParameter(Sprachtexte::Text(QStringLiteral("clsPlayerInPLTitelPool"), 3, QStringLiteral("@1")),
                                          QStringList{QString::number(pool_->TitelAusgelassen())});
        if (modus_ == 1 && tp_ && tp_->MitZeilenumbruch() > 0)
            ausgelassen += QLatin1Char('\n') +
                           FuelleParameter(Sprachtexte::Text(QStringLiteral("clsTitelPlanungPlaylist"), 2,
                                                             QStringLiteral("@1 titles were left out: their path holds a "
                                                                            "line break, which a playlist line cannot hold.")),
                                           QStringList{QString::number(tp_->MitZeilenumbruch())});
        // The status line shows one line, so the line breaks of the left-out notes become spaces
        // there. The message boxes keep them.
        Status(Text(23) + sekunden + Text(22) + QString(ausgelassen).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        aktiv_ = false;
        if (modus_ == 0) {
            if (chkTitelAnzeige_->isChecked())
                ZeigeTAZ();
            else
                basTools::ZeigeMsgBox(Text(21) + sekunden + Text(20) + ausgelassen, windowTitle(), 1, std::nullopt, -1, this);
        } else if (modus_ == 1 && !tp_->PlaylistDatei().empty() && QFileInfo::exists(QString::fromStdString(tp_->PlaylistDatei()))) {
            const QString datei = QString::fromStdString(tp_->PlaylistDatei());
            if (chkZeitraum_[0]->isChecked())
                welt_.spieleDatei(datei);
            if (chkZeitraum_[1]->isChecked())
                ZeigeTAZ();
            // chkZeitraum_[0] hands the file to the player and chkZeitraum_[1] opens the
            // statistics. With neither checked, a message box names the file.
            if (!chkZeitraum_[0]->isChecked() && !chkZeitraum_[1]->isChecked())
                basTools::ZeigeMsgBox(Text(19) + QLatin1Char('\n') + datei + QLatin1Char('\n') + Text(18) + ausgelassen,
                                      windowTitle(), 3, std::nullopt, -1, this);
        }
        tp_->Abbruch = false;
        // A finished run in any mode that reaches this point closes the dialog through LaufEnde.
        schliessenNachLauf_ = true;
        LaufEnde();
    } catch (const PlanungsFehler& f) {
        // Errors raised by this dialog carry their finished text in details. Errors from other
        // modules are formatted through ModulText.
        fehlerBox(f.Meldung().modul == "frmAuswahlAuto" ? QString::fromStdString(f.Meldung().details) : ModulText(f.Meldung()));
        LaufEnde();
    } catch (const std::exception& e) {
        fehlerBox(Systemmeldung::Beschreibung(e));
        LaufEnde();
    }
}

void frmAuswahlAuto::LaufEnde()
{
    // A close asked for during the run, or the end of a plan, closes the dialog now.
    if (schliessenNachLauf_) {
        schliessenNachLauf_ = false;
        // Closing waits for the event loop, so it happens after Lauf and its guards have unwound,
        // not inside the run.
        QTimer::singleShot(0, this, [this] { Fensterrahmen::SchliesseMitRahmen(this); });
    }
}

// Returns 0 when the run may go on, whether there was no overlap or the overlapping PlaylistLog
// entries were deleted. Returns -1 when the user keeps them. The span runs from the first date
// plus the start hour to the last date plus the end hour.
short frmAuswahlAuto::PruefeUeberschneidung()
{
    Status(Text(38));
    const int von = lblZeit_[0]->text().toInt(), bis = lblZeit_[1]->text().toInt();
    const Zeitpunkt ab = LiesZeit(DatumText(dtpDatum_[0]->date())).value_or(0) + von * kStunde;
    const Zeitpunkt bisZeit = LiesZeit(DatumText(dtpDatum_[1]->date())).value_or(0) + bis * kStunde;
    DataEnvironment& db = DB();
    // The PlaylistLog table is created when needed before the check queries it.
    ErzeugePlaylistLogWennNoetig(db.TitelDB);
    // A check recordset still open from an earlier call is closed before the new query opens it.
    if (db.rsPlaylistLogCheck.IsOpen())
        db.rsPlaylistLogCheck.Close();
    db.PlaylistLogCheck(ZeitText(ab), ZeitText(bisZeit), std::to_string(von), std::to_string(bis));
    // The IDs are collected and the recordset closed before any delete, so the deletes never touch
    // rows the open recordset is reading.
    std::vector<jet::Value> ids;
    for (; !db.rsPlaylistLogCheck.Eof(); db.rsPlaylistLogCheck.MoveNext())
        ids.push_back(db.rsPlaylistLogCheck["TitLogID"].GetValue());
    db.rsPlaylistLogCheck.Close();
    if (ids.empty())
        return 0;
    const int antwort = basTools::ZeigeMsgBox(Text(37), windowTitle() + Text(36), 2, QStringList{Text(35), Text(34)}, 0, this);
    if (antwort != 0)
        return -1;
    Status(Text(33));
    // All deletes form one transaction. A failing delete rolls every one back and rethrows to
    // Lauf's handlers.
    db.TitelDB.BeginTrans();
    try {
        for (const jet::Value& id : ids)
            db.TitelDB.Execute("DELETE FROM PlaylistLog WHERE TitLogID=?", {id});
        db.TitelDB.CommitTrans();
    } catch (...) {
        db.TitelDB.RollbackTrans();
        throw;
    }
    return 0;
}

// Called by the planner for each planned title. The bar value is clamped to its maximum, since a
// title can end past the planned span.
void frmAuswahlAuto::TP_TitelGeplant(const PlaylistEreignis& e)
{
    lblInfo_[12]->setText(QString::fromStdString(e.titel));
    lblInfo_[6]->setText(Text(9) + QString::fromStdString(e.aktTime));
    lblInfo_[7]->setText(Text(8) + QString::number(e.laufendeNummer));
    fertigBalken_->setValue(static_cast<int>(std::min<std::int64_t>(e.playTime, fertigBalken_->maximum())));
    if (vorschau_) {
        // A pool built from a search (SuchID above 0) marks its rows "Such" with a search icon;
        // otherwise the rows are marked "Sammel" with a folder icon.
        const bool suche = pool_->SuchID() > 0;
        auto* zeile = new QTreeWidgetItem(lvwStreaming_, QStringList{QString::fromStdString(e.titel)});
        zeile->setIcon(0, style()->standardIcon(suche ? QStyle::SP_FileDialogContentsView : QStyle::SP_DirIcon));
        zeile->setData(0, Qt::UserRole, suche ? QStringLiteral("Such") : QStringLiteral("Sammel"));
    }
    // Lets the cancel button in between two titles.
    QCoreApplication::processEvents();
}

// Returns without a word when there is no main window or the child window cannot be opened.
void frmAuswahlAuto::ZeigeTAZ()
{
    // The play-log window opens as a child of the main window and is preset before it opens.
    frmMain* haupt = frmMain::Instanz();
    if (!haupt)
        return;
    QWidget* fenster = haupt->OeffneKind(QStringLiteral("frmTitelAnzeige"), {{QStringLiteral("Fensterstatus"), {}}});
    if (!fenster)
        return;
    if (modus_ == 0) {
        const QString kopf = Text(17) + dtpDatum_[0]->date().toString(Qt::ISODate) + QStringLiteral(" - ") +
                             dtpDatum_[1]->date().toString(Qt::ISODate) + QStringLiteral(", ") + lblZeit_[0]->text() +
                             QStringLiteral(" - ") + lblZeit_[1]->text() + Text(16);
        // Mode 0 passes the date range, the two hour labels, display type 1 and a header built
        // from texts 17 and 16.
        QMetaObject::invokeMethod(fenster, "SetzteAnzeigeDaten", Q_ARG(QString, dtpDatum_[0]->date().toString(Qt::ISODate)),
                                  Q_ARG(QString, dtpDatum_[1]->date().toString(Qt::ISODate)),
                                  Q_ARG(int, lblZeit_[0]->text().toInt()), Q_ARG(int, lblZeit_[1]->text().toInt()),
                                  Q_ARG(int, 1), Q_ARG(QString, kopf));
    } else {
        const Zeitpunkt start = NaechsteVolleStunde(welt_.planung.jetzt());
        const int stunden = Zahl16(txtBPM_[3]->text()).value_or(0);
        // The first ten characters of ZeitText are the date. With a start at 22:00 and 5 hours,
        // the end date is the following day; the hours span the whole day, 0 to 24, with display
        // type 2.
        QMetaObject::invokeMethod(fenster, "SetzteAnzeigeDaten",
                                  Q_ARG(QString, QString::fromStdString(ZeitText(start).substr(0, 10))),
                                  Q_ARG(QString, QString::fromStdString(ZeitText(start + stunden * kStunde).substr(0, 10))),
                                  Q_ARG(int, 0), Q_ARG(int, 24), Q_ARG(int, 2), Q_ARG(QString, Text(15) + txtM3UName_->text()));
    }
}
