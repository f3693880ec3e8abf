#include "lists/frmSchnellSuche.h"
#include "core/mainwindow/Fensterrahmen.h"

#include "core/texts/Systemmeldung.h"
#include "core/basTools.h"
#include "core/basToolsTexte.h"
#include "core/mainwindow/frmMain.h"

#include "common/FuelleParameter.h"
#include "lists/Suchfensterbilder.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kHistorie = 10;
const QChar kTab(9);
} // namespace

frmSchnellSuche::frmSchnellSuche(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSchnellSuche"));
    auto* l = new QVBoxLayout(this);
    cmbSchnellSuche_ = new QComboBox(this);
    cmbSchnellSuche_->setObjectName(QStringLiteral("cmbSchnellSuche"));
    cmbSchnellSuche_->setEditable(true);
    cmbSchnellSuche_->setInsertPolicy(QComboBox::NoInsert);
    cmbSchnellSuche_->setMinimumWidth(320);
    // The keyboard focus is the box itself (its text field's focus proxy): keys from the keyboard
    // reach the box, which hands them to the field directly, past any filter on the field. Enter is
    // taken on both.
    cmbSchnellSuche_->installEventFilter(this);
    cmbSchnellSuche_->lineEdit()->installEventFilter(this);
    // Texts that differ in letter case are different searches, and what was typed stays as typed:
    // no completion replaces it (the history is the box's list).
    cmbSchnellSuche_->setCompleter(nullptr);
    l->addWidget(cmbSchnellSuche_);

    auto* zeile = new QHBoxLayout;
    auto* woerter = new QGroupBox(this);
    woerter->setObjectName(QStringLiteral("fraWoerter"));
    auto* wl = new QVBoxLayout(woerter);
    const char* woerterTexte[] = {"mindestens ein Wort", "alle Wörter", "genau wie eingegeben"};
    for (int i = 0; i < 3; ++i) {
        optWoerterSuchen_[i] = new QRadioButton(QString::fromUtf8(woerterTexte[i]), woerter);
        optWoerterSuchen_[i]->setObjectName(QStringLiteral("optWoerterSuchen"));
        optWoerterSuchen_[i]->setProperty("ControlIndex", i);
        wl->addWidget(optWoerterSuchen_[i]);
    }
    optWoerterSuchen_[0]->setChecked(true);
    chkGanzeWoerter_ = new QCheckBox(QStringLiteral("nur ganze Wörter"), woerter);
    chkGanzeWoerter_->setObjectName(QStringLiteral("chkGanzeWoerter"));
    wl->addWidget(chkGanzeWoerter_);
    zeile->addWidget(woerter);

    auto* inkEx = new QGroupBox(this);
    inkEx->setObjectName(QStringLiteral("fraInkEx"));
    auto* il = new QVBoxLayout(inkEx);
    const char* inkExTexte[] = {"einschließend", "ausschließend"};
    for (int i = 0; i < 2; ++i) {
        optInkEx_[i] = new QRadioButton(QString::fromUtf8(inkExTexte[i]), inkEx);
        optInkEx_[i]->setObjectName(QStringLiteral("optInkEx"));
        optInkEx_[i]->setProperty("ControlIndex", i);
        il->addWidget(optInkEx_[i]);
    }
    optInkEx_[0]->setChecked(true);
    il->addStretch(1);
    zeile->addWidget(inkEx);
    l->addLayout(zeile);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    const char* knopfTexte[] = {"Schließen", "Suchen"};
    for (int i = 0; i < 2; ++i) {
        cmdAktion_[i] = new QPushButton(QString::fromUtf8(knopfTexte[i]), this);
        cmdAktion_[i]->setObjectName(QStringLiteral("cmdAktion"));
        cmdAktion_[i]->setProperty("ControlIndex", i);
        knoepfe->addWidget(cmdAktion_[i]);
    }
    suchfenster::Knopfbilder(cmdAktion_[0], cmdAktion_[1], true);
    cmdAktion_[1]->setDefault(true);
    // Enter on a button presses that button, as in a dialog; from the other controls it searches.
    cmdAktion_[0]->setAutoDefault(true);
    l->addLayout(knoepfe);
    connect(cmdAktion_[0], &QPushButton::clicked, this, [this] { Fensterrahmen::SchliesseMitRahmen(this); });
    connect(cmdAktion_[1], &QPushButton::clicked, this, &frmSchnellSuche::Suchen);

    basTools::SetzeFormTexte(this, texte_);
    basTools::ErfasseFormTexte(this);
    if (frmMain* haupt = frmMain::Instanz())
        setWindowIcon(haupt->imgTBIcons().value(QStringLiteral("Suchen")));
    cmbSchnellSuche_->setEditText(QString());
    HoleComboListe();
    setFixedSize(sizeHint());
}

void frmSchnellSuche::SetFeld(const QString& feld)
{
    feld_ = feld;
    if (feld.isEmpty())
        QApplication::beep();
}

void frmSchnellSuche::SetzeWortModus(int modus) { optWoerterSuchen_[qBound(0, modus, 2)]->setChecked(true); }
void frmSchnellSuche::SetzeGanzeWoerter(bool an) { chkGanzeWoerter_->setChecked(an); }
void frmSchnellSuche::SetzeExklusiv(bool an) { optInkEx_[an ? 1 : 0]->setChecked(true); }

int frmSchnellSuche::WortModus() const
{
    for (int i = 0; i < 3; ++i)
        if (optWoerterSuchen_[i]->isChecked())
            return i;
    return 0;
}

bool frmSchnellSuche::Exklusiv() const { return optInkEx_[1]->isChecked(); }

void frmSchnellSuche::SuchStringTrimmen()
{
    QString t = cmbSchnellSuche_->currentText();
    QString vorher;
    do {
        vorher = t;
        t.replace(QStringLiteral("  "), QStringLiteral(" "));
    } while (t != vorher);
    while (t.startsWith(QLatin1Char(' ')))
        t.remove(0, 1);
    while (t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    cmbSchnellSuche_->setEditText(t);
}

QString frmSchnellSuche::machSQLString()
{
    const QString& f = feld_;
    QString bedingung;
    const QString t = cmbSchnellSuche_->currentText();
    if (t.isEmpty()) {
        bedingung = f + QStringLiteral(" LIKE ''");
    } else if (WortModus() == 2) {
        // Compared as typed: an equality, so * and ? stay the characters themselves.
        bedingung = f + QStringLiteral("='") + QString(t).replace(QLatin1Char('\''), QStringLiteral("''")) +
                    QLatin1Char('\'');
    } else {
        SuchStringTrimmen();
        const QString getrimmt = cmbSchnellSuche_->currentText();
        // A column that holds the word alone is a whole-word match as well.
        const QString vorlage = chkGanzeWoerter_->isChecked()
                                    ? QStringLiteral("(@1 LIKE '@2 %' OR @1 LIKE '% @2 %' OR @1 LIKE '% @2' OR @1 LIKE '@2')")
                                    : QStringLiteral("@1 LIKE '%@2%'");
        QStringList teile;
        if (!getrimmt.isEmpty())
            for (const QString& wort : getrimmt.split(QLatin1Char(' ')))
                teile << FuelleParameter(vorlage, QStringList{f, QString(wort).replace(QLatin1Char('\''), QStringLiteral("''"))});
        bedingung = teile.join(WortModus() == 0 ? QStringLiteral(" OR ") : QStringLiteral(" AND "));
    }
    // Exclusive also keeps the titles whose column has no value at all.
    if (Exklusiv())
        bedingung = QStringLiteral(" NOT (") + bedingung + QStringLiteral(") OR ") + f + QStringLiteral(" IS NULL");
    UpdateComboList();
    return bedingung;
}

void frmSchnellSuche::UpdateComboList()
{
    const QString t = cmbSchnellSuche_->currentText();
    for (int i = 0; i < cmbSchnellSuche_->count(); ++i)
        if (cmbSchnellSuche_->itemText(i) == t)
            return;
    cmbSchnellSuche_->insertItem(0, t);
    if (cmbSchnellSuche_->count() > kHistorie)
        cmbSchnellSuche_->removeItem(kHistorie);
    cmbSchnellSuche_->setEditText(t);
    QStringList eintraege;
    for (int i = 0; i < cmbSchnellSuche_->count(); ++i)
        eintraege << cmbSchnellSuche_->itemText(i);
    historie_ = eintraege.join(kTab);
    basTools::SetzeFormWert(this, historie_);
}

void frmSchnellSuche::HoleComboListe()
{
    const QString gespeichert = basTools::HoleFormWert(this, -1, QString());
    const QString text = cmbSchnellSuche_->currentText();
    cmbSchnellSuche_->clear();
    if (!gespeichert.isEmpty())
        cmbSchnellSuche_->addItems(gespeichert.split(kTab));
    cmbSchnellSuche_->setEditText(text);
}

void frmSchnellSuche::Suchen()
{
    try {
        const QString ende = Text(Exklusiv() ? 4 : 3);
        frmMain* haupt = frmMain::Instanz();
        if (!haupt)
            return;
        const QString filter = machSQLString();
        const QString kopf = windowTitle() + QStringLiteral(": '") + cmbSchnellSuche_->currentText() +
                             QLatin1Char('\'') + Text(WortModus()) + ende;
        QWidget* liste = haupt->OeffneKind(QStringLiteral("frmTitelliste"),
                                           {{QStringLiteral("Filter"), filter}, {QStringLiteral("Ueberschrift"), kopf}});
        if (liste) {
            QWidget* rahmen = qobject_cast<QMdiSubWindow*>(liste->parentWidget()) ? liste->parentWidget() : liste;
            rahmen->setWindowState(rahmen->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        }
        // Stays ready for the next search, in front of its result.
        if (auto* rahmen = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            if (rahmen->mdiArea())
                rahmen->mdiArea()->setActiveSubWindow(rahmen);
            rahmen->raise();
        } else {
            raise();
        }
    } catch (...) {
        Systemmeldung::Zeige(Systemmeldung::AktuelleFehlerbeschreibung());
    }
}

bool frmSchnellSuche::eventFilter(QObject* o, QEvent* e)
{
    if (o == cmbSchnellSuche_->lineEdit() && e->type() == QEvent::FocusIn)
        QTimer::singleShot(0, cmbSchnellSuche_->lineEdit(), &QLineEdit::selectAll);
    // Return and the keypad's Enter search once: taken here, the key goes on neither to the box's
    // own handling, which would hand it to the field (a second time), nor to the history. The
    // window is no dialog, so no default button would take the key.
    if ((o == cmbSchnellSuche_ || o == cmbSchnellSuche_->lineEdit()) && e->type() == QEvent::KeyPress) {
        const int taste = static_cast<QKeyEvent*>(e)->key();
        if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
            Suchen();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Return and Enter that no control of the window took (the option buttons and the check box
// leave them to their window) search: the window is no dialog, so no default button would.
void frmSchnellSuche::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & ~Qt::KeypadModifier)) {
        e->accept();
        Suchen();
        return;
    }
    QWidget::keyPressEvent(e);
}

void frmSchnellSuche::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    suchfenster::Hintergrund(this);
}

void frmSchnellSuche::closeEvent(QCloseEvent* e)
{
    // Only a history that changed in this window's life is stored.
    basTools::SetzeFormWert(this, historie_);
    QWidget::closeEvent(e);
}
