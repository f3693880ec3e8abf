// One language at a time: with a language whose every text is marked, every window and dialog of
// the program shows only marked texts, the user's data, and the few texts the program keeps as
// they are in every language. A text written into the code shows up unmarked.
#include "Module.h"
#include "core/mainwindow/Befehlstabelle.h"
#include "core/upkeep/Datenpflege.h"
#include "core/db/DataEnvironment.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/mainwindow/Kernfenster.h"
#include "core/dialogs/KombiSuche.h"
#include "core/db/Ordner.h"
#include "core/basGlobal.h"
#include "core/texts/Sprachtexte.h"
#include "core/basTools.h"
#include "core/mainwindow/frmMain.h"
#include "core/dialogs/frmMsgBox.h"
#include "core/dialogs/frmAendereLoeschPW.h"
#include "core/dialogs/frmLoeschPW.h"
#include "core/dialogs/frmPWEingabe.h"
#include "core/dialogs/frmUpdate.h"
#include "core/dialogs/Hilfe.h"
#include "core/start/frmMixerErstStartInfo.h"
#include "planning/frmVerlaufAnzeigen.h"
#include "statistics/frmTitelAnzeige.h"
#include "shell/HilfeViewer.h"
#include "shell/HilfeFenster.h"
#include "grids/DatenGitter.h"
#include "grids/EditorModul.h"
#include "grids/VTabsModul.h"
#include "import/EinleseModul.h"
#include "lists/ListenModul.h"
#include "lists/frmTitelliste.h"
#include "planning/PlanungsDialogModul.h"
#include "planning/PlayerModul.h"
#include "planning/WinampDienst.h"
#include "planning/frmAuswahlAuto.h"
#include "planning/frmZQFlashPlayer.h"
#include "statistics/StatistikModul.h"

#include "jet/Keying.h"
#include "movie/PlayerMovie.h"
#include "winamp/FakePlayer.h"

#include "support/Warten.h"
#include "support/AppTestDatabase.h"
#include "support/Bildschirm.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolButton>

#include <fstream>
#include <functional>
#include <iostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using testsupport::WarteBis;

const QString kAuf = QStringLiteral("\u00AB");
const QString kZu = QStringLiteral("\u00BB");

// Texts that stay as they are in every language: the program's name, names the saved data and
// the planned-playlist end carry, the message box's own button, the connectors of a search, the
// count heading of a title list's distribution, a drive's free space, the tempo field's entry
// the explorer's caption and the column popup's design entry (replaced before the popup shows).
const QStringList kFesteTexte = {
    QStringLiteral("--- Ende der Playliste ---"), QStringLiteral("<all songs with soundfile>"),
    QStringLiteral("Alle Songs"), QStringLiteral("Leere Liste"), QStringLiteral("Arbeitsplatz"),
    QStringLiteral("Quilvaren"), QStringLiteral("OK"), QStringLiteral("AND"), QStringLiteral("OR"),
    QStringLiteral(" Songs"), QStringLiteral("GB frei"), QStringLiteral("beats per minute (BPM)"),
    QStringLiteral(" - Explorer"), QStringLiteral("Spalte0"),
};

// The user's data in the test library.
const QStringList kBewertungen = {QStringLiteral("Glanz"), QStringLiteral("Schwung"), QStringLiteral("Laune"),
                                  QStringLiteral("Ruhm"), QStringLiteral("Epoche")};
// The folder tree names the machine's mounted volumes: their names are the machine's, in no language.
QStringList Laufwerksnamen()
{
    QStringList namen;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        namen << v.name() << v.rootPath() << QFileInfo(v.rootPath()).fileName();
    namen.removeAll(QString());
    return namen;
}

QStringList& Nutzerdaten()
{
    static QStringList daten = QStringList{QStringLiteral("Morgenrot"), QStringLiteral("Abendstern"),
                                           QStringLiteral("Mittagsglut"), QStringLiteral("Kapelle Nord"),
                                           QStringLiteral("Feierabend"), QStringLiteral("Hans Dur"),
                                           QStringLiteral("Nachtflug"), QStringLiteral("Polka")} +
                               kBewertungen + Laufwerksnamen();
    return daten;
}

// Headings that are the names of database fields (grid columns without a caption of their own),
// and the locale's words of a time.
QSet<QString>& GanzeTexte()
{
    static QSet<QString> texte = {QStringLiteral("ID")};
    return texte;
}

void Fuehre(sqlite3* db, const QString& sql)
{
    char* fehler = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &fehler);
    const std::string text = fehler ? fehler : "";
    sqlite3_free(fehler);
    ASSERT_EQ(rc, SQLITE_OK) << text << "\n" << sql.toStdString();
}

// The shipped files with a language database whose English texts are all marked: every text that
// holds a letter is put between « and ». Numbers and signs stay as they are, since boxes take them
// as values.
void MarkierteLieferung(const QString& ziel)
{
    const QDir geliefert(Ordner::Lieferordner());
    ASSERT_TRUE(geliefert.exists(QStringLiteral("_ZQSprachen.mdb"))) << geliefert.path().toStdString();
    ASSERT_TRUE(QDir().mkpath(ziel));
    for (const QFileInfo& f : geliefert.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (f.fileName() == QLatin1String("_ZQSprachen.mdb"))
            continue;
        ASSERT_TRUE(QFile::link(f.absoluteFilePath(), ziel + QLatin1Char('/') + f.fileName()));
    }
    // The program's icon lies beside the shipped folder.
    QFile::link(QDir::cleanPath(geliefert.filePath(QStringLiteral("../../icons"))),
                QDir::cleanPath(ziel + QStringLiteral("/../../icons")));
    const QString db = ziel + QStringLiteral("/_ZQSprachen.mdb");
    ASSERT_TRUE(QFile::copy(geliefert.filePath(QStringLiteral("_ZQSprachen.mdb")), db));
    QFile::setPermissions(db, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    sqlite3* h = jet::OpenDatabaseFile(db.toStdString(), "", jet::OpenMode::ReadWrite);
    ASSERT_NE(h, nullptr);
    QStringList tabellen;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        tabellen << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    int spalten = 0;
    for (const QString& t : tabellen) {
        QStringList englisch;
        sqlite3_prepare_v2(h, ("PRAGMA table_info(\"" + t + "\")").toUtf8().constData(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            if (name.startsWith(QLatin1String("1033_")))
                englisch << name;
        }
        sqlite3_finalize(st);
        for (const QString& s : englisch) {
            ++spalten;
            ASSERT_NO_FATAL_FAILURE(Fuehre(h, QStringLiteral("UPDATE \"%1\" SET \"%2\" = '%3' || \"%2\" || '%4' "
                                                             "WHERE \"%2\" GLOB '*[A-Za-z]*'")
                                                  .arg(t, s, kAuf, kZu)));
        }
    }
    sqlite3_close_v2(h);
    ASSERT_GE(spalten, 2) << "no English texts to mark";
}

struct Fund {
    QString fenster;
    QString wo;
    QString text;
};

QString OhneKuerzel(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// True when nothing of the text is the program's own unmarked text: what is left after the marked
// parts, the user's data and the fixed texts holds no letter.
bool Erlaubt(QString text)
{
    static const QRegularExpression markiert(QStringLiteral("\u00AB[^\u00BB]*\u00BB"));
    text.remove(markiert);
    // A field name in quotes or before a colon is still the field name.
    static const QRegularExpression rand(QStringLiteral("^[\\s\\p{P}]+|[\\s\\p{P}]+$"));
    if (GanzeTexte().contains(QString(text).remove(rand)))
        return true;
    QStringList weg = kFesteTexte + Nutzerdaten() + QStringList{QLocale().amText(), QLocale().pmText()};
    std::sort(weg.begin(), weg.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& w : weg)
        text.remove(w);
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// Every text a user sees in `fenster` and its children: captions, labels, tips, entries of lists
// and menus, headings, prefixes and the text shown while nothing is chosen.
void Sammle(QWidget* fenster, const QString& name, QList<Fund>& funde)
{
    const auto neu = [&](QObject* o, const QString& text) {
        if (!text.trimmed().isEmpty())
            funde.push_back({name, QString::fromLatin1(o->metaObject()->className()) + QLatin1Char(' ') + o->objectName(),
                             text});
    };
    const auto sichtbar = [fenster](QWidget* w) { return w == fenster || w->isVisibleTo(fenster); };
    const auto menue = [&](QMenu* m, auto&& selbst) -> void {
        for (QAction* a : m->actions()) {
            if (!a->isVisible() || a->isSeparator())
                continue;
            neu(a, OhneKuerzel(a->text()));
            if (a->menu())
                selbst(a->menu(), selbst);
        }
    };
    neu(fenster, fenster->windowTitle());
    // Menus show when they are opened: the window's popups, the tray's and a button's menu.
    for (QMenu* m : fenster->findChildren<QMenu*>()) {
        // A child frame's system menu is Qt's, in the desktop's language.
        auto* rahmen = qobject_cast<QMdiSubWindow*>(m->parentWidget());
        if (!rahmen || rahmen->systemMenu() != m)
            menue(m, menue);
    }
    QList<QWidget*> alle = fenster->findChildren<QWidget*>();
    alle.prepend(fenster);
    for (QWidget* w : alle) {
        if (!sichtbar(w))
            continue;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            neu(sub, sub->windowTitle());
        neu(w, w->toolTip());
        if (auto* l = qobject_cast<QLabel*>(w)) {
            neu(l, Qt::mightBeRichText(l->text()) ? QTextDocumentFragment::fromHtml(l->text()).toPlainText() : l->text());
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            // Qt's own standard buttons speak the desktop's language.
            auto* kasten = qobject_cast<QDialogButtonBox*>(b->parentWidget());
            if (kasten && kasten->standardButton(b) != QDialogButtonBox::NoButton)
                continue;
            auto* t = qobject_cast<QToolButton*>(b);
            if (t && t->toolButtonStyle() == Qt::ToolButtonIconOnly && !t->icon().isNull())
                continue;
            neu(b, OhneKuerzel(b->text()));
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            neu(g, OhneKuerzel(g->title()));
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < c->count(); ++i)
                neu(c, c->itemText(i));
            if (c->currentIndex() < 0 && !c->isEditable())
                neu(c, c->placeholderText());
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (qobject_cast<QDateTimeEdit*>(e->parentWidget()))
                continue;   // dates in the locale's form
            neu(e, e->text().isEmpty() ? e->placeholderText() : e->text());
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i))
                    neu(tabs, OhneKuerzel(tabs->tabText(i)));
        } else if (auto* mb = qobject_cast<QMenuBar*>(w)) {
            for (QAction* a : mb->actions()) {
                if (!a->isVisible())
                    continue;
                neu(a, OhneKuerzel(a->text()));
                if (a->menu())
                    menue(a->menu(), menue);
            }
        } else if (auto* h = qobject_cast<QHeaderView*>(w)) {
            if (!h->model())
                continue;
            const int n = h->orientation() == Qt::Horizontal ? h->model()->columnCount() : 0;
            for (int i = 0; i < n; ++i)
                if (!h->isSectionHidden(i))
                    neu(h, h->model()->headerData(i, Qt::Horizontal).toString());
        } else if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
            QAbstractItemModel* m = v->model();
            // The help's pages and their titles are shipped content, not the program's texts.
            if (!m || qobject_cast<QTextBrowser*>(w) || w->window()->objectName() == QLatin1String("HilfeFenster"))
                continue;
            // What the view shows first: the top rows and their children.
            const auto zeilen = [&](const QModelIndex& eltern, int tiefe, auto&& selbst) -> void {
                for (int r = 0; r < std::min(m->rowCount(eltern), 40); ++r)
                    for (int s = 0; s < m->columnCount(eltern); ++s) {
                        const QModelIndex i = m->index(r, s, eltern);
                        neu(v, i.data().toString());
                        if (s == 0 && tiefe < 2)
                            selbst(i, tiefe + 1, selbst);
                    }
            };
            zeilen(QModelIndex(), 0, zeilen);
        }
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(w); spin && !qobject_cast<QDateTimeEdit*>(w))
            neu(spin, spin->specialValueText());
    }
}

class EineSpracheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::SorgeFuerApplication("test_one_language");
        ASSERT_TRUE(ordner_.isValid());
        geliefert_ = qgetenv("QUILVAREN_SHARE_DIR");
        qputenv("QUILVAREN_HOME", ordner_.filePath(QStringLiteral("heim")).toUtf8());
        QDir().mkpath(ordner_.filePath(QStringLiteral("heim")));
        basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
        basGlobal::StatusBits = 0;
        basGlobal::MixerGeladen = false;
        basGlobal::HauptfensterGeladen = false;
        basGlobal::WinampPfad = QStringLiteral("/usr/bin/mpv");
    }

    void TearDown() override
    {
        planung::SetzeWinampSpieler(nullptr, nullptr);
        GibDBFrei();
        QLocale::setDefault(QLocale::c());
        qputenv("QUILVAREN_SHARE_DIR", geliefert_);
    }

    void Sql(const std::string& sql, const std::vector<jet::Value>& werte = {}) { DB().TitelDB.Execute(sql, werte); }

    // A small library: titles with sound files, one collection list, one saved search, the
    // user's names of the five ratings and a player that starts streaming from the search.
    void Bibliothek()
    {
        // The player's remote control reads its texts: after the language is in place.
        player_.DefaultDurationMs = 200'000;
        player_.Launch();
        planung::SetzeWinampSpieler(&player_, &uhr_);
        ASSERT_TRUE(testsupport::OeffneLeereHauptdatenbank(ordner_.filePath(QStringLiteral("heim/ZQ.mdb")).toStdString()));
        const QStringList titel = {QStringLiteral("Morgenrot"), QStringLiteral("Abendstern"), QStringLiteral("Mittagsglut")};
        Sql("INSERT INTO tblInterpreten (InterpretID, Interpret) VALUES (1, 'Kapelle Nord')");
        for (int i = 0; i < titel.size(); ++i) {
            const std::string pfad = ordner_.filePath(QStringLiteral("heim/%1.mp3").arg(i + 1)).toStdString();
            std::ofstream(pfad) << "x";
            Sql("INSERT INTO tblTitel (TitelID, TagTitel, VollerPfad, Vorrang, Def2, Def3, Def4, Def5, InterpretID, BPM, "
                "DauerInSeks) VALUES (?, ?, ?, 5, 3, 3, 3, 3, 1, 120, 200)",
                {i + 1, titel[i].toStdString(), pfad});
        }
        Sql("INSERT INTO tblKomponisten (KomponistID, Komponist) VALUES (1, 'Hans Dur')");
        Sql("INSERT INTO tblAlben (AlbumID, AlbumName) VALUES (1, 'Nachtflug')");
        Sql("INSERT INTO tblID3Genres (GenreID, Genre) VALUES (1, 'Polka')");
        Sql("UPDATE tblTitel SET KomponistID = 1, AlbumID = 1, GenreID = 1");
        Sql("INSERT INTO tblListen (ListenID, ListenTitel) VALUES (1, 'Feierabend')");
        // The tips of the day lie in the library, one column per language.
        Sql("INSERT INTO tblTips (\"1031_TipTexte\", \"1033_TipTexte\") VALUES ('Tipp', ?)",
            {(kAuf + QStringLiteral("Tip") + kZu).toStdString()});
        Sql("INSERT INTO tblListenTitel (ListenID, TitelID) VALUES (1, 1)");
        Sql("INSERT INTO tblCrossquery (CrossqueryID, SuchName, SuchDaten, SuchKategorie) VALUES "
            "(1, '<all songs with soundfile>', ?, 1)",
            {std::string("state\r\nWHERE tblTitel.TitelID > 0")});
        // Paths of the library are the user's, the field names the database's.
        Nutzerdaten() << ordner_.filePath(QStringLiteral("heim")) << QDir::homePath()
                      << QFileInfo(QDir::homePath()).fileName();
        jet::Recordset tabellen = DB().TitelDB.OpenRecordset("SELECT name FROM sqlite_master WHERE type = 'table'", {},
                                                             jet::LockType::ReadOnly);
        for (; !tabellen.Eof(); tabellen.MoveNext()) {
            jet::Recordset felder = DB().TitelDB.OpenRecordset(
                "SELECT * FROM [" + tabellen.GetValue("name").AsText() + "] WHERE 1 = 0", {}, jet::LockType::ReadOnly);
            for (int i = 0; i < felder.FieldCount(); ++i)
                GanzeTexte() << QString::fromStdString(felder.Fields(i).Name());
        }
        basTools::SetzeOption(5, 0);
        basTools::SetzeOption(6, kBewertungen.join(QLatin1Char('\r')));
        basTools::SetzeOption(20, 1);
        basTools::SetzeOption(21, 1);
        basTools::SetzeOption(23, 0);
        basTools::SetzeOption(24, QStringLiteral("1;1;1;1;1;10;10;10;10;10;1;0;0;0;0~0;0~1;1;0;1;0;0;1~0;60;0;10;5"));
        basTools::SetzeOption(28, 0);   // the player's repeat notice comes
    }

    QTemporaryDir ordner_;
    QByteArray geliefert_;
    winamp::FakeClock uhr_;
    winamp::FakePlayer player_{uhr_};
};

TEST_F(EineSpracheTest, EveryWindowShowsOnlyTextsOfTheChosenLanguage)
{
    ASSERT_NO_FATAL_FAILURE(MarkierteLieferung(ordner_.filePath(QStringLiteral("share/quilvaren"))));
    qputenv("QUILVAREN_SHARE_DIR", ordner_.filePath(QStringLiteral("share/quilvaren")).toUtf8());
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    ASSERT_NO_FATAL_FAILURE(Bibliothek());

    Module::RegistriereAlle();
    Datenpflege::Registriere();
    Kernfenster::Registriere();
    KombiSuche::Registriere();

    QList<Fund> funde;
    QStringList gesehen;   // every window and dialog whose texts were read

    // Modal windows come up in loops of their own: read as soon as they are there, then closed.
    QTimer modal;
    QObject::connect(&modal, &QTimer::timeout, [&] {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || m->property("gelesen").toBool() || !m->isVisible())
            return;
        m->setProperty("gelesen", true);
        gesehen << m->objectName();
        Sammle(m, m->objectName(), funde);
        // The program's message box ends by its buttons only.
        if (auto* box = qobject_cast<frmMsgBox*>(m))
            box->Button(0)->click();
        else if (auto* d = qobject_cast<QDialog*>(m))
            d->reject();
        else
            m->close();
    });
    modal.start(20);

    auto* haupt = new frmMain;
    haupt->show();
    // The tip of the day comes at the first activation.
    ASSERT_TRUE(WarteBis([&] { return gesehen.contains(QStringLiteral("dlgTipps")); }));
    Sammle(haupt, QStringLiteral("frmMain"), funde);
    gesehen << QStringLiteral("frmMain");

    const auto offen = [&](const QString& name) -> QWidget* {
        for (QMdiSubWindow* sub : haupt->MdiArea()->subWindowList())
            if (sub->isVisible() && sub->widget() && sub->widget()->objectName() == name)
                return sub;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == name)
                return w;
        return nullptr;
    };
    // Runs what opens `fenster` and waits until it came (a modal one is read and closed by then);
    // reads whatever is open besides the main window, then closes it.
    const auto oeffne = [&](const QString& was, const QString& fenster, const std::function<void()>& aktion,
                            QWidget* bleibt = nullptr) {
        SCOPED_TRACE(was.toStdString());
        gesehen.removeAll(fenster);
        aktion();
        EXPECT_TRUE(WarteBis([&] { return gesehen.contains(fenster) || offen(fenster); }, 15000))
            << fenster.toStdString() << " did not open";
        QCoreApplication::processEvents();
        for (QMdiSubWindow* sub : haupt->MdiArea()->subWindowList()) {
            if (!sub->isVisible() || !sub->widget())
                continue;
            gesehen << sub->widget()->objectName();
            Sammle(sub, was + QLatin1Char(' ') + sub->widget()->objectName(), funde);
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w == haupt || !w->isVisible() || w->property("gelesen").toBool() || qobject_cast<QMenu*>(w))
                continue;
            gesehen << w->objectName();
            Sammle(w, was + QLatin1Char(' ') + w->objectName(), funde);
        }
        for (QMdiSubWindow* sub : haupt->MdiArea()->subWindowList())
            if (sub != bleibt)
                sub->close();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != haupt && w->isVisible() && !qobject_cast<QMenu*>(w) &&
                w->objectName() != QLatin1String("frmZQFlashPlayer"))
                w->close();
        // Closed child frames go as the event loop would let them go.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    for (const Befehlstabelle::Fensterbefehl& b : Befehlstabelle::Fensterbefehle()) {
        oeffne(b.befehl, b.fenster, [&] { haupt->Befehl(b.befehl); });
        if (b.fenster == QLatin1String("frmZQFlashPlayer")) {
            auto* player = frmZQFlashPlayer::Geladen();
            ASSERT_NE(player, nullptr);
            // Its first activation brings the repeat notice.
            EXPECT_TRUE(WarteBis([&] { return gesehen.contains(QStringLiteral("frmWinampRepeatWarnung")); }));
            // The rating switches carry the user's names of the ratings.
            for (const QString& name : kBewertungen)
                EXPECT_TRUE(std::any_of(funde.begin(), funde.end(), [&](const Fund& f) { return f.text == name; }))
                    << name.toStdString();
            player->close();
            EXPECT_TRUE(WarteBis([] { return !basGlobal::MixerGeladen; }, 5000));
        }
    }
    oeffne(QStringLiteral("mnuSucheKombi"), QStringLiteral("frmSuchForm"),
           [&] { haupt->Befehl(QStringLiteral("mnuSucheKombi")); });
    oeffne(QStringLiteral("mnuSucheSQL"), QStringLiteral("frmSQLEingabe"),
           [&] { haupt->Befehl(QStringLiteral("mnuSucheSQL")); });

    // Windows a title list opens for its selected titles.
    haupt->Befehl(QStringLiteral("mnuSucheAll"));
    auto* liste = haupt->findChild<frmTitelliste*>();
    ASSERT_NE(liste, nullptr);
    ASSERT_TRUE(WarteBis([&] { return liste->Geladen(); }));
    liste->Gitter()->selectAll();
    const std::pair<QString, QString> knoepfe[] = {
        {QStringLiteral("Info"), QStringLiteral("frmListenAnalyse")},
        {QStringLiteral("TitelCopy"), QStringLiteral("frmAktionenAnzeigen")},
        {QStringLiteral("Taggen"), QStringLiteral("frmAktionenAnzeigen")},
        {QStringLiteral("BewertungenÄndern"), QStringLiteral("frmBewertungenÄndern")},
        {QStringLiteral("Splitten"), QStringLiteral("frmDateinameSplit")},
    };
    for (const auto& [knopf, fenster] : knoepfe)
        oeffne(knopf, fenster, [&, k = knopf] { liste->Toolbar_ButtonClick(k); },
               qobject_cast<QMdiSubWindow*>(liste->parentWidget()));
    // The grid's own commands on its selection.
    const std::pair<QString, QString> befehle[] = {
        {QStringLiteral("Suchen"), QStringLiteral("frmSuchenErsetzen")},
        {QStringLiteral("Ersetzen"), QStringLiteral("frmSuchenErsetzen")},
        {QStringLiteral("DatenÄndern"), QStringLiteral("frmSongDatenÄndern")},
    };
    for (const auto& [befehl, fenster] : befehle) {
        liste->Gitter()->selectAll();
        oeffne(befehl, fenster, [&, b = befehl] { liste->DatenMenueAktion(b, true); },
               qobject_cast<QMdiSubWindow*>(liste->parentWidget()));
    }
    haupt->MdiArea()->closeAllSubWindows();

    // The priority colour legend of the play log.
    haupt->Befehl(QStringLiteral("mnuStatistikTitelAbspiele"));
    frmTitelAnzeige* log = nullptr;
    ASSERT_TRUE(WarteBis([&] { return (log = haupt->findChild<frmTitelAnzeige*>()) && log->isVisible(); }));
    oeffne(QStringLiteral("Legende"), QStringLiteral("frmVorrangFarben"),
           [&] { log->Knopf(QStringLiteral("Legende"))->trigger(); },
           qobject_cast<QMdiSubWindow*>(log->parentWidget()));
    haupt->MdiArea()->closeAllSubWindows();

    // Dialogs the start, the passwords and the planning bring up on their own.
    const auto direkt = [&](QWidget* w) {
        oeffne(w->objectName(), w->objectName(), [w] { w->show(); });
        delete w;
    };
    direkt(new frmMixerErstStartInfo);
    direkt(new frmPWEingabe);
    direkt(new frmLoeschPW);
    direkt(new frmAendereLoeschPW);
    auto* update = new frmUpdate;
    update->Timer1()->stop();   // its window, not a migration of the test library
    direkt(update);
    auto* verlauf = new frmVerlaufAnzeigen;
    verlauf->LabelString(kAuf + QStringLiteral("Verlauf") + kZu);
    direkt(verlauf);

    // The help window's own frame: title, tabs, the search field.
    for (const QString& befehl : {QStringLiteral("mnuHelpContents"), QStringLiteral("mnuHelpSearch")})
        oeffne(befehl, QStringLiteral("HilfeFenster"), [&] { haupt->Befehl(befehl); });
    modal.stop();

    QStringList falsch;
    for (const Fund& f : funde)
        if (!Erlaubt(f.text))
            falsch << f.fenster + QStringLiteral(" | ") + f.wo + QStringLiteral(" | ") + f.text;
    falsch.removeDuplicates();
    EXPECT_TRUE(falsch.isEmpty()) << "texts not of the chosen language:\n" << falsch.join(QLatin1Char('\n')).toStdString();
    gesehen.removeDuplicates();
    std::cout << "windows read: " << gesehen.join(QLatin1String(", ")).toStdString() << std::endl;
    delete haupt;
}


// The player and the planning dialog as a user meets them in German and in English, with the
// default names of the ratings in that language, for review.
TEST_F(EineSpracheTest, PlayerAndPlanningDialogInGermanAndEnglish)
{
    for (const char* sprache : {"de_DE", "en_US"}) {
        SCOPED_TRACE(sprache);
        const QString kurz = QString::fromLatin1(sprache).left(2);
        QLocale::setDefault(QLocale(QString::fromLatin1(sprache)));
        QFile::remove(ordner_.filePath(QStringLiteral("heim/ZQ.mdb")));
        ASSERT_NO_FATAL_FAILURE(Bibliothek());
        basTools::SetzeOption(28, 1);
        basGlobal::SprachID = kurz == QLatin1String("de") ? 1031 : 1033;
        QStringList namen;
        for (int r = 0; r < 5; ++r)
            namen << Sprachtexte::Text(QStringLiteral("basStart"), 30 - r);
        basTools::SetzeOption(6, namen.join(QLatin1Char('\r')));

        auto* player = new frmZQFlashPlayer(nullptr, &planung::Winamp());
        player->show();
        player->ErsteAktivierung();
        ASSERT_TRUE(WarteBis([&] { return player->Film()->Titelzeilen().size() >= 1; }));
        QList<Fund> funde;
        Sammle(player, QStringLiteral("frmZQFlashPlayer"), funde);
        for (const QString& name : namen)
            EXPECT_TRUE(std::any_of(funde.begin(), funde.end(), [&](const Fund& f) { return f.text == name; }))
                << name.toStdString();
        testhilfe::SpeichereFenster(player, QStringLiteral("sprache"), QStringLiteral("player-") + kurz);
        player->close();
        ASSERT_TRUE(WarteBis([] { return !basGlobal::MixerGeladen; }, 5000));

        auto dialog = std::make_unique<frmAuswahlAuto>();
        dialog->show();
        ASSERT_TRUE(WarteBis([&] { return dialog->isVisible(); }));
        auto* quelle = dialog->findChild<QComboBox*>(QStringLiteral("icbQuelle"));
        ASSERT_NE(quelle, nullptr);
        EXPECT_EQ(quelle->currentIndex(), -1);
        EXPECT_EQ(quelle->placeholderText(),
                  kurz == QLatin1String("de") ? QStringLiteral("Liste wählen...") : QStringLiteral("Choose a list..."));
        testhilfe::SpeichereFenster(dialog.get(), QStringLiteral("sprache"), QStringLiteral("plandialog-") + kurz);
        dialog.reset();
        GibDBFrei();
    }
}

} // namespace
