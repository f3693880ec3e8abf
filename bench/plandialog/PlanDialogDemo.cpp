// The planning dialog on a synthetic database under a real window system:
//   plandialog_demo <folder> [seconds to show the figures]
// Makes <folder>/ZQ.mdb with 2,000 titles and their (empty) sound files, shows the dialog with
// the pool of the saved search of all titles, then plans three days from 8 to 20 o'clock into
// PlaylistLog and three hours into an .m3u file, answering the boxes itself and printing them.
#include "SynthDB.h"

#include "core/db/DataEnvironment.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/dialogs/frmMsgBox.h"
#include "planning/Bereichsregler.h"
#include "planning/frmAuswahlAuto.h"

#include "jet/Recordset.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <memory>

#include "Ziehen.h"

namespace {

std::string Wert(const std::string& sql)
try {
    jet::Recordset rs = DB().TitelDB.OpenRecordset(sql, {}, jet::LockType::ReadOnly);
    return rs.Eof() || rs[0].IsNull() ? std::string("NULL") : rs[0].GetValue().AsText();
} catch (const std::exception& e) {
    return e.what();
}

std::unique_ptr<frmAuswahlAuto> NeuerDialog()
{
    auto d = std::make_unique<frmAuswahlAuto>();
    d->resize(780, 640);
    d->move(40, 40);
    d->show();
    d->WaehleQuelle(QStringLiteral("1Such"));
    // The dialog's timer enables its buttons.
    QEventLoop warten;
    QTimer::singleShot(250, &warten, &QEventLoop::quit);
    warten.exec();
    return d;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: plandialog_demo <folder> [seconds]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QUILVAREN_SHARE_DIR"))
        qputenv("QUILVAREN_SHARE_DIR", QUILVAREN_SHARE_DIR);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilvaren"));
    const QString ordner = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const int sekunden = argc > 2 ? std::atoi(argv[2]) : 4;
    QDir().mkpath(ordner + QStringLiteral("/musik"));
    qputenv("QUILVAREN_HOME", ordner.toUtf8());
    basGlobal::DBBenutzer = QStringLiteral("Quilvaren");

    const std::string datei = (ordner + QStringLiteral("/ZQ.mdb")).toStdString();
    planbench::SynthOptionen o;
    o.titel = 2000;
    o.jetzt = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    planbench::ErzeugeSynthDB(datei, std::string(QUILVAREN_SOURCE_DIR) + "/data/schema/ZQ.sql", o);
    DB().TitelDB.Open("Data Source=" + datei);
    basTools::SetzeOption(6, QStringLiteral("Vorrang\rQualität\rBekanntheit\rTempo\rStimmung"));
    // Every title gets a sound file of its own, so the dialog's file check keeps them.
    const std::string musik = (ordner + QStringLiteral("/musik/")).toStdString();
    DB().TitelDB.Execute("UPDATE tblTitel SET VollerPfad = ? || TitelID || '.mp3'", {musik});
    for (int id = 1; id <= 2000; ++id)
        QFile(ordner + QStringLiteral("/musik/%1.mp3").arg(id)).open(QIODevice::WriteOnly);

    basTools::SetzeMsgBoxZiel([](const QString& text, const QString& titel, int typ, const std::optional<QStringList>&, int) {
        std::printf("box (type %d) %s: %s\n", typ, qPrintable(titel), qPrintable(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        std::fflush(stdout);
        return 0;
    });

    std::unique_ptr<frmAuswahlAuto> d = NeuerDialog();
    for (int i = 0; i < 6; ++i)
        std::printf("figures: %s\n", qPrintable(d->lblInfo(i)->text()));
    std::fflush(stdout);

    QTimer::singleShot(sekunden * 1000, [&] {
        // Mode 0: three days from tomorrow, 8 to 20 o'clock.
        const QDate morgen = QDate::currentDate().addDays(1);
        d->dtpDatum(1)->setDate(morgen.addDays(2));
        d->dtpDatum(0)->setDate(morgen);
        Ziehe(d->slidZeit(), 8, 20);
        d->chkTitelAnzeige()->setChecked(false);
        d->OKButton()->click();
        std::fflush(stdout);
        std::printf("mode 0: PlaylistLog rows %s, first %s, last %s\n", Wert("SELECT COUNT(*) FROM PlaylistLog").c_str(),
                    Wert("SELECT MIN(Einsatz) FROM PlaylistLog").c_str(), Wert("SELECT MAX(Einsatz) FROM PlaylistLog").c_str());
        d.reset();

        // Mode 1: three hours from the next full hour into an .m3u file.
        d = NeuerDialog();
        d->optPlanungsArt(1)->click();
        d->txtBPM(3)->setText(QStringLiteral("3"));
        d->txtM3UName()->clear();
        d->chkZeitraum(0)->setChecked(false);
        d->chkZeitraum(1)->setChecked(false);
        d->OKButton()->click();
        const QString m3u = ordner + QLatin1Char('/') + d->txtM3UName()->text() + QStringLiteral(".m3u");
        QFile f(m3u);
        f.open(QIODevice::ReadOnly);
        std::printf("mode 1: %s, %d lines; StundenLog rows %s, first %s\n", qPrintable(m3u),
                    static_cast<int>(f.readAll().count('\n')), Wert("SELECT COUNT(*) FROM StundenLog").c_str(),
                    Wert("SELECT MIN(Einsatz) FROM StundenLog").c_str());
        std::fflush(stdout);
        d.reset();
        QApplication::quit();
    });
    const int rc = app.exec();
    basTools::SetzeMsgBoxZiel({});
    GibDBFrei();
    return rc;
}
