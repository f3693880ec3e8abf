/*
 * Shows and stores the program's options on five tab pages built in the constructor.
 * FuelleControls loads each control from numbered option lines read through basTools::HoleOption,
 * mostly as ';'-separated items, and SpeichereOptionen writes them back on OK and on Apply. Flags
 * are stored as "1" or "0", the scrolling choice as words, names and paths as text. While
 * FuelleControls runs, fuellt_ keeps the click rules from acting on the values it sets. Some click
 * rules write their option at once instead of waiting for OK: the autostart box and the
 * zero-values box.
 */
#include "core/dialogs/frmOptions.h"

#include "core/Lesbarkeit.h"

#include "core/dialogs/Dateiwahl.h"
#include "core/db/Ordner.h"
#include "core/start/basAutoStart.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/basToolsTexte.h"
#include "core/dialogs/frmBilder.h"
#include "core/mainwindow/Arbeitsbereich.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace {

// Makes a named child; the ControlIndex property numbers the members of a control array (the same
// object name for several controls). Buttons and labels take `text` as text, group boxes as title;
// other types ignore it.
template <class T>
T* Neu(QWidget* eltern, const char* name, int index = -1, const QString& text = {})
{
    auto* w = new T(eltern);
    w->setObjectName(QString::fromUtf8(name));
    if (index >= 0)
        w->setProperty("ControlIndex", index);
    if constexpr (std::is_base_of_v<QAbstractButton, T> || std::is_same_v<T, QLabel>)
        w->setText(text);
    else if constexpr (std::is_same_v<T, QGroupBox>)
        w->setTitle(text);
    return w;
}

// The user folder always ends with a slash; it is the start folder and the value of a path that
// was stored empty.
QString Programmordner()
{
    QString ordner = Ordner::Benutzerordner();
    if (!ordner.endsWith(u'/'))
        ordner += u'/';
    return ordner;
}

// An empty result stays empty, so a cancelled folder choice still reads as empty to the click
// handlers.
QString MitTrenner(QString ordner)
{
    if (!ordner.isEmpty() && !ordner.endsWith(u'/'))
        ordner += u'/';
    return ordner;
}

// A stored flag or count as a whole number; none for a text that is no number.
std::optional<long> Ganzzahl(const QString& text)
{
    // The number is rounded to the nearest whole number.
    const auto zahl = basTools::AlsZahl(text.trimmed());
    if (!zahl)
        return std::nullopt;
    return std::lround(*zahl);
}

// A stored Boolean: the words of either language, or a number (not 0 is true).
std::optional<bool> Wahrheit(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("Wahr"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("Falsch"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    if (const auto zahl = Ganzzahl(t))
        return *zahl != 0;
    return std::nullopt;
}

QString Wort(bool wert)
{
    // Written in German words for SprachID 1031, otherwise in English; Wahrheit reads both back.
    if (basGlobal::SprachID == 1031)
        return wert ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
    return wert ? QStringLiteral("True") : QStringLiteral("False");
}

QString Flag(bool an) { return an ? QStringLiteral("1") : QStringLiteral("0"); }

// A line's items, or none for an empty line. A failing read counts as empty.
QStringList Items(int zeile)
{
    QString text;
    try {
        // A failing read returns no items, so the loops in FuelleControls skip the line and keep
        // the design values.
        text = basTools::HoleOption(zeile);
    } catch (...) {
        return {};
    }
    // Splitting an empty text would give one empty item; an empty line gives none instead.
    return text.isEmpty() ? QStringList{} : text.split(u';');
}

QString Zeile(int zeile)
{
    try {
        return basTools::HoleOption(zeile);
    } catch (...) {
        return {};
    }
}

// An option button set or cleared as stored, also where its group would keep one selected.
void Setze(QRadioButton* knopf, bool an)
{
    // An exclusive group refuses to uncheck its checked button, so exclusivity is dropped for the
    // moment; stored values may thus leave a group with none, or two, checked.
    QButtonGroup* gruppe = knopf->group();
    if (gruppe)
        gruppe->setExclusive(false);
    knopf->setChecked(an);
    if (gruppe)
        gruppe->setExclusive(true);
}

} // namespace

frmOptions::frmOptions(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      tabs_(Neu<QTabWidget>(this, "tbsOptions")),
      ok_(Neu<QPushButton>(this, "cmdOK", -1, QStringLiteral("OK"))),
      cancel_(Neu<QPushButton>(this, "cmdCancel", -1, QStringLiteral("Abbrechen"))),
      apply_(Neu<QPushButton>(this, "cmdApply", -1, QStringLiteral("Übernehmen")))
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Optionen"));
    QFont schrift(QStringLiteral("Verdana"));
    schrift.setPointSizeF(8.25);
    setFont(schrift);

    // Per tab: caption, Key property, tooltip.
    static const char* const karten[5][3] = {
        {"Allgemein", "Group1", "Allgemeine Optionen einstellen"},
        {"Bewertungen", "Group2", "Eigene Namen für Bewertungen u.a."},
        {"Sound-Dateien", "Group3", "Optionen für MP3-Dateien "},
        {"Pfade", "ProgrammPfade", "Speicherorte für diverse Dateien"},
        {"Playlisten", "Auswahl", "Globale Einstellungen für Playlisten"},
    };
    for (int i = 0; i < 5; ++i) {
        seiten_[i] = Neu<QWidget>(tabs_, "picOptions", i);
        seiten_[i]->setProperty("Key", QString::fromUtf8(karten[i][1]));
        tabs_->addTab(seiten_[i], QString::fromUtf8(karten[i][0]));
        tabs_->setTabToolTip(i, QString::fromUtf8(karten[i][2]));
    }
    BaueSeiteAllgemein(seiten_[0]);
    BaueSeiteBewertungen(seiten_[1]);
    BaueSeiteSoundDateien(seiten_[2]);
    BaueSeitePfade(seiten_[3]);
    BaueSeitePlaylisten(seiten_[4]);

    cancel_->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    ok_->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    apply_->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(ok_);
    knoepfe->addWidget(cancel_);
    knoepfe->addWidget(apply_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 8, 8, 8);   // the bar picture runs down the left edge
    layout->addWidget(tabs_);
    layout->addLayout(knoepfe);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The bar picture fills the whole dialog; the pages below cover it with the window colour, so
    // it shows only at the margins.
    frmBilder::Instanz().MachBalkenKachel(this);
    // The bar picture runs down the left edge: the pages lie on the plain window colour, on which
    // the unavailable entries (greyed) stay readable.
    {
        const QPalette standard = QApplication::palette();
        const QColor grund = standard.color(QPalette::Active, QPalette::Window);
        // Measured against a shade darker: the style fills a group box's frame a little darker
        // than the window.
        const QColor grau = Lesbarkeit::Lesbar(standard.color(QPalette::Disabled, QPalette::WindowText), grund.darker(112));
        for (QWidget* seite : seiten_) {
            QPalette p = seite->palette();
            // Set for all colour groups, so the pages keep the plain colour when the dialog is
            // inactive, too.
            p.setBrush(QPalette::All, QPalette::Window, standard.brush(QPalette::Active, QPalette::Window));
            for (QPalette::ColorRole rolle : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                p.setColor(QPalette::Disabled, rolle, grau);
            seite->setPalette(p);
            seite->setAutoFillBackground(true);
        }
    }

    // OK saves and closes, Apply saves and stays open, Cancel closes without saving; options that
    // click rules already wrote stay written.
    connect(ok_, &QPushButton::clicked, this, [this] {
        SpeichereOptionen();
        accept();
    });
    connect(apply_, &QPushButton::clicked, this, &frmOptions::SpeichereOptionen);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // These buttons exist only after the page builders above ran, so the connects must follow
    // them.
    connect(cmdSicherungsPfad_, &QPushButton::clicked, this, &frmOptions::cmdSicherungsPfad_Click);
    connect(cmdPlayer_, &QPushButton::clicked, this, &frmOptions::cmdPlayerSuchen_Click);
    for (int i = 0; i < 3; ++i)
        connect(cmdPfad_[i], &QPushButton::clicked, this, [this, i] { cmdHolePfad_Click(i); });
    VerbindeKlickregeln();

    basTools::ErfasseFormTexte(this);
    basTools::SetzeFormTexte(this, texte_);
    // texte_ has at least 11 entries, so index 10 can be read; the click handlers use value(),
    // which gives an empty text for a missing entry.
    texte_.resize(std::max<qsizetype>(texte_.size(), 11));
    if (!texte_.at(10).isEmpty())
        setWindowTitle(texte_.at(10));

    // Key preview: the dialog sees Ctrl+Tab before any of its controls.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    // Filled after the click rules are connected; fuellt_ keeps those rules quiet during the fill.
    FuelleControls();

    // The layout has a fixed size, so the window takes its size hint before it is centred.
    adjustSize();
    Arbeitsbereich::Mittig(this);
}

void frmOptions::BaueSeiteAllgemein(QWidget* seite)
{
    auto* pfadLabel = Neu<QLabel>(seite, "lblSicherungsPfad", -1, QStringLiteral("Sicherungs-Pfad"));
    sicherungsPfad_ = Neu<QLineEdit>(seite, "txtSicherungsPfad");
    cmdSicherungsPfad_ = Neu<QPushButton>(seite, "cmdSicherungsPfad", -1, QStringLiteral("..."));
    cmdSicherungsPfad_->setFixedWidth(32);

    auto* sicherung = Neu<QGroupBox>(seite, "fraSicherung", -1, QStringLiteral("Sicherungs-Optionen"));
    // Two separate groups: manual or automatic, and weekly or daily; the rhythm box shows only
    // while automatic is checked.
    sicherungArt_ = new QButtonGroup(this);
    sicherungRhythmus_ = new QButtonGroup(this);
    optSicherung_[0] = Neu<QRadioButton>(sicherung, "optSicherung", 0, QStringLiteral("manuell"));
    optSicherung_[1] = Neu<QRadioButton>(sicherung, "optSicherung", 1, QStringLiteral("automatisch"));
    rhythmus_ = Neu<QGroupBox>(sicherung, "fraSRhythmus");
    optSicherung_[2] = Neu<QRadioButton>(rhythmus_, "optSicherung", 2, QStringLiteral("wöchentlich"));
    optSicherung_[3] = Neu<QRadioButton>(rhythmus_, "optSicherung", 3, QStringLiteral("täglich"));
    sicherungArt_->addButton(optSicherung_[0]);
    sicherungArt_->addButton(optSicherung_[1]);
    sicherungRhythmus_->addButton(optSicherung_[2]);
    sicherungRhythmus_->addButton(optSicherung_[3]);
    // These checks are the design values, kept wherever the stored line cannot be read.
    optSicherung_[1]->setChecked(true);
    optSicherung_[3]->setChecked(true);
    auto* rl = new QVBoxLayout(rhythmus_);
    rl->addWidget(optSicherung_[2]);
    rl->addWidget(optSicherung_[3]);
    auto* sl = new QGridLayout(sicherung);
    sl->addWidget(optSicherung_[0], 0, 0);
    sl->addWidget(optSicherung_[1], 1, 0);
    sl->addWidget(rhythmus_, 0, 1, 2, 1);

    auto* aufraeumen = Neu<QGroupBox>(seite, "fraAufraeumen", -1, QStringLiteral("Auto-Aufräumen"));
    auto* al = new QVBoxLayout(aufraeumen);
    const QString namen[3] = {QStringLiteral("Datenbank"), QStringLiteral("Titel-Logs"), QStringLiteral("User-Logs")};
    for (int i = 0; i < 3; ++i) {
        chkAllgemein_[i] = Neu<QCheckBox>(aufraeumen, "chkAllgemein", i, namen[i]);
        chkAllgemein_[i]->setChecked(true);
        al->addWidget(chkAllgemein_[i]);
    }

    auto* start = Neu<QGroupBox>(seite, "fraStartOps", -1, QStringLiteral("Programmstart-Optionen"));
    auto* stl = new QVBoxLayout(start);
    chkStartOps_[0] = Neu<QCheckBox>(start, "chkStartOps", 0, QStringLiteral("Mit Quilvaren"));
    chkStartOps_[1] = Neu<QCheckBox>(start, "chkStartOps", 1, QStringLiteral("Autostart"));
    chkStartOps_[0]->setChecked(true);
    stl->addWidget(chkStartOps_[0]);
    stl->addWidget(chkStartOps_[1]);

    auto* scroll = Neu<QGroupBox>(seite, "fraScrolling", -1, QStringLiteral("Scrolling in Listen"));
    scrolling_ = new QButtonGroup(this);
    optScrolling_[0] = Neu<QRadioButton>(scroll, "optScrolling", 0, QStringLiteral("seitenweise"));
    optScrolling_[1] = Neu<QRadioButton>(scroll, "optScrolling", 1, QStringLiteral("Zeilen"));
    scrolling_->addButton(optScrolling_[0]);
    scrolling_->addButton(optScrolling_[1]);
    optScrolling_[1]->setChecked(true);
    scrollZeilen_ = Neu<QLineEdit>(scroll, "txtScrollZeilen");
    // At most two digits for the line count.
    scrollZeilen_->setMaxLength(2);
    scrollZeilen_->setAlignment(Qt::AlignRight);
    scrollZeilen_->setText(QStringLiteral("6"));
    scrollZeilen_->setFixedWidth(32);
    auto* scl = new QGridLayout(scroll);
    scl->addWidget(optScrolling_[0], 0, 0, 1, 2);
    scl->addWidget(scrollZeilen_, 1, 0);
    scl->addWidget(optScrolling_[1], 1, 1);

    auto* l = new QGridLayout(seite);
    l->addWidget(pfadLabel, 0, 0, 1, 2);
    l->addWidget(sicherungsPfad_, 1, 0, 1, 2);
    l->addWidget(cmdSicherungsPfad_, 1, 2);
    l->addWidget(sicherung, 2, 0);
    l->addWidget(aufraeumen, 2, 1, 1, 2);
    l->addWidget(start, 3, 0);
    l->addWidget(scroll, 3, 1, 1, 2);
    l->setRowStretch(4, 1);
}

void frmOptions::BaueSeiteBewertungen(QWidget* seite)
{
    auto* l = new QGridLayout(seite);
    l->addWidget(Neu<QLabel>(seite, "lblName", -1, QStringLiteral("Name")), 0, 1);
    l->addWidget(Neu<QLabel>(seite, "lblUntererWert", -1, QStringLiteral("unterer Wert")), 0, 2);
    l->addWidget(Neu<QLabel>(seite, "lblObererWert", -1, QStringLiteral("oberer Wert")), 0, 3);
    const QString namen[5] = {QStringLiteral("Vorrang"), QStringLiteral("Def2"), QStringLiteral("Def3"),
                              QStringLiteral("Def4"), QStringLiteral("Def5")};
    QFont fett = font();
    fett.setBold(true);
    for (int k = 0; k < 5; ++k) {
        const QString text = k == 0 ? QStringLiteral("1. Kategorie (steuert immer die Priorität der Titel!)")
                                    : QStringLiteral("%1. Kategorie").arg(k + 1);
        auto* label = Neu<QLabel>(seite, "lblKategorie", k, text);
        label->setWordWrap(true);
        katName_[k] = Neu<QLineEdit>(seite, "txtKatName", k);
        katName_[k]->setText(namen[k]);
        katName_[k]->setFont(fett);
        katLow_[k] = Neu<QLineEdit>(seite, "txtKatLow", k);
        katHigh_[k] = Neu<QLineEdit>(seite, "txtKatHigh", k);
        // Names and both limits take at most 12 characters.
        for (QLineEdit* e : {katName_[k], katLow_[k], katHigh_[k]})
            e->setMaxLength(12);
        l->addWidget(label, k + 1, 0);
        l->addWidget(katName_[k], k + 1, 1);
        l->addWidget(katLow_[k], k + 1, 2);
        l->addWidget(katHigh_[k], k + 1, 3);
    }
    l->setColumnStretch(0, 1);
    l->setRowStretch(6, 1);
}

void frmOptions::BaueSeiteSoundDateien(QWidget* seite)
{
    auto* playerLabel = Neu<QLabel>(seite, "lblPlayer", -1, QStringLiteral("Player (mpv)"));
    player_ = Neu<QLineEdit>(seite, "txtPlayer");
    cmdPlayer_ = Neu<QPushButton>(seite, "cmdPlayerSuchen", -1, QStringLiteral("..."));
    cmdPlayer_->setFixedWidth(32);

    auto* tags = Neu<QGroupBox>(seite, "fraTags", -1, QStringLiteral("MP3-TAGs"));
    auto* tl = new QVBoxLayout(tags);
    const QString tagNamen[4] = {QStringLiteral("schreiben"), QStringLiteral("ID3 V 1.x"), QStringLiteral("ID3 V 2.x"),
                                 QStringLiteral("Quilvaren-Bewertungen")};
    for (int i = 0; i < 4; ++i) {
        chkTag_[i] = Neu<QCheckBox>(tags, "chkTagSchreiben", i, tagNamen[i]);
        // At design only "schreiben" is enabled; FuelleControls and TagVerfuegbarkeit enable the
        // others.
        chkTag_[i]->setEnabled(i == 0);
        tl->addWidget(chkTag_[i]);
    }

    auto* formate = Neu<QGroupBox>(seite, "fraFormate", -1, QStringLiteral("Formate zum Einlesen"));
    auto* fl = new QGridLayout(formate);
    const QString formatNamen[7] = {QStringLiteral("MP3 (immer!)"), QStringLiteral("MPG"), QStringLiteral("WAV"),
                                    QStringLiteral("OGG"), QStringLiteral("IFF/AIFF"), QStringLiteral("AAC"),
                                    QStringLiteral("WMA")};
    for (int i = 0; i < 7; ++i) {
        chkFormate_[i] = Neu<QCheckBox>(formate, "chkEinleseFormate", i, formatNamen[i]);
        // MP3, IFF/AIFF and AAC cannot be changed; MP3 stays checked.
        chkFormate_[i]->setEnabled(i != 0 && i != 4 && i != 5);
        // Four rows in two columns: i % 4 is the row, i / 4 the column.
        fl->addWidget(chkFormate_[i], i % 4, i / 4);
    }
    chkFormate_[0]->setChecked(true);

    ohneSoundfile_ = Neu<QCheckBox>(seite, "chkOhneSoundfile", -1, QStringLiteral("Songs ohne Soundfile NIE planen!"));
    ohneSoundfile_->setChecked(true);

    auto* l = new QGridLayout(seite);
    l->addWidget(playerLabel, 0, 0, 1, 2);
    l->addWidget(player_, 1, 0, 1, 2);
    l->addWidget(cmdPlayer_, 1, 2);
    l->addWidget(tags, 2, 0);
    l->addWidget(formate, 2, 1, 1, 2);
    l->addWidget(ohneSoundfile_, 3, 0, 1, 3);
    l->setRowStretch(4, 1);
}

void frmOptions::BaueSeitePfade(QWidget* seite)
{
    auto* l = new QGridLayout(seite);
    const QString namen[3] = {QStringLiteral("Exporte (txt, xls, etc.)"), QStringLiteral("Playlisten"),
                              QStringLiteral("Ordner für Soundfile-Kopien (nummeriert)")};
    for (int i = 0; i < 3; ++i) {
        l->addWidget(Neu<QLabel>(seite, "lblPfade", i, namen[i]), 2 * i, 0, 1, 2);
        pfade_[i] = Neu<QLineEdit>(seite, "txtPfade", i);
        cmdPfad_[i] = Neu<QPushButton>(seite, "cmdHolePfad", i, QStringLiteral("..."));
        cmdPfad_[i]->setFixedWidth(32);
        l->addWidget(pfade_[i], 2 * i + 1, 0);
        l->addWidget(cmdPfad_[i], 2 * i + 1, 1);
    }
    l->setRowStretch(6, 1);
}

void frmOptions::BaueSeitePlaylisten(QWidget* seite)
{
    nullWerte_ = Neu<QCheckBox>(seite, "chkNullWerte", -1, QStringLiteral("0-Werte ausschließen"));
    nullWerte_->setChecked(true);
    auto* l = new QVBoxLayout(seite);
    l->addWidget(nullWerte_);
    l->addStretch(1);
}

void frmOptions::TagVerfuegbarkeit()
{
    // The third box depends on the second being both checked and enabled: unchecking the first
    // disables the first two versions, so the third is disabled as well.
    chkTag_[1]->setEnabled(chkTag_[0]->isChecked());
    chkTag_[2]->setEnabled(chkTag_[0]->isChecked());
    chkTag_[3]->setEnabled(chkTag_[2]->isChecked() && chkTag_[2]->isEnabled());
}

void frmOptions::VerbindeKlickregeln()
{
    connect(chkStartOps_[0], &QCheckBox::toggled, this, [this](bool an) {
        // Unchecking the first start option unchecks autostart, whose own rule then switches
        // autostart off.
        if (!fuellt_ && !an)
            chkStartOps_[1]->setChecked(false);
    });
    connect(chkStartOps_[1], &QCheckBox::toggled, this, [this](bool an) {
        // Autostart is set at the moment of the click, not on OK, so Cancel does not undo it.
        if (!fuellt_)
            basAutoStart::SetzeAutostart(an);
    });
    for (QCheckBox* box : chkTag_)
        connect(box, &QCheckBox::toggled, this, [this] {
            if (!fuellt_)
                TagVerfuegbarkeit();
        });
    connect(nullWerte_, &QCheckBox::toggled, this, [this](bool an) {
        if (!fuellt_)
            basTools::SetzeOption(18, Flag(an));
    });
    // Not guarded by fuellt_: the rhythm box follows the automatic button while loading, too.
    for (QRadioButton* knopf : optSicherung_)
        connect(knopf, &QRadioButton::toggled, this, [this] { rhythmus_->setVisible(optSicherung_[1]->isChecked()); });
}

void frmOptions::FuelleControls()
{
    // Reset at the end; any click rule that runs before then ignores the change.
    fuellt_ = true;
    // Each control on its own: what cannot be read keeps the control's design value.
    const auto schritt = [](const std::function<void()>& f) {
        try {
            f();
        } catch (...) {
        }
    };
    const auto kasten = [](QCheckBox* box, const QString& text) {
        // A grayed value (above 1) ends up unchecked, as the box's click would make it.
        if (const auto zahl = Ganzzahl(text))
            box->setChecked(*zahl == 1);
    };

    schritt([&] { sicherungsPfad_->setText(basTools::HoleOption(3)); });
    schritt([&] {
        const QStringList items = Items(9);
        // Up to four flags, each rounded; exactly 1 checks the button.
        for (int i = 0; i < std::min<int>(4, items.size()); ++i)
            Setze(optSicherung_[i], std::lround(basTools::Val(items.at(i))) == 1);
    });
    schritt([&] {
        const QStringList items = Items(13);
        for (int i = 0; i < std::min<int>(3, items.size()); ++i)
            kasten(chkAllgemein_[i], items.at(i));
    });
    schritt([&] {
        const QStringList items = Items(16);
        // Two words for the two scrolling buttons, then the line count as text.
        for (int i = 0; i < std::min<int>(2, items.size()); ++i)
            if (const auto wert = Wahrheit(items.at(i)))
                Setze(optScrolling_[i], *wert);
        if (items.size() > 2)
            scrollZeilen_->setText(items.at(2));
    });
    schritt([&] { kasten(chkStartOps_[0], basTools::HoleOption(23)); });
    schritt([&] { kasten(chkStartOps_[1], basTools::HoleOption(27)); });
    schritt([&] {
        // An empty stored name keeps the design name.
        const QStringList namen = basTools::HoleKatNamen();
        for (int i = 0; i < std::min<int>(5, namen.size()); ++i)
            if (!namen.at(i).isEmpty())
                katName_[i]->setText(namen.at(i));
    });
    schritt([&] {
        const QStringList items = Items(12);
        // Items come in low/high pairs, at most five pairs. With three items: i = 0 sets low and
        // high of the first category, i = 2 sets only the low value of the second, and its high
        // value keeps its text.
        for (int i = 0; i + 1 < std::min<int>(10, items.size() + 1); i += 2) {
            katLow_[i / 2]->setText(items.at(i));
            if (i + 1 < items.size())
                katHigh_[i / 2]->setText(items.at(i + 1));
        }
    });
    schritt([&] { player_->setText(basTools::HoleOption(4)); });
    schritt([&] {
        const QStringList items = Items(8);
        // Pairs per tag box: checked flag, then enabled flag.
        for (int i = 0; i < std::min<int>(8, items.size()); i += 2) {
            kasten(chkTag_[i / 2], items.at(i));
            if (i + 1 < items.size())
                chkTag_[i / 2]->setEnabled(i == 0 || Ganzzahl(items.at(i + 1)).value_or(0) == 1);
        }
        chkTag_[0]->setEnabled(true);
    });
    schritt([&] {
        const QStringList items = Items(26);
        for (int i = 0; i < std::min<int>(7, items.size()); ++i)
            kasten(chkFormate_[i], items.at(i));
    });
    for (int i = 0; i < 3; ++i)
        schritt([&] {
            const QString pfad = Zeile(kPfadZeilen[i]);
            // An empty or unreadable path shows the user folder.
            pfade_[i]->setText(pfad.isEmpty() ? Programmordner() : pfad);
        });
    schritt([&] { kasten(nullWerte_, basTools::HoleOption(18)); });
    // Set here as well, since the toggled rules do not run when a stored value leaves a button
    // unchanged.
    rhythmus_->setVisible(optSicherung_[1]->isChecked());
    fuellt_ = false;
}

void frmOptions::SpeichereOptionen()
{
    using basTools::SetzeOption;
    // An empty text leaves the stored path as it was; the same holds for the player and the three
    // paths below.
    if (!sicherungsPfad_->text().isEmpty())
        SetzeOption(3, sicherungsPfad_->text());
    QStringList items;
    for (QRadioButton* knopf : optSicherung_)
        items << Flag(knopf->isChecked());
    SetzeOption(9, items.join(u';'));
    items.clear();
    for (QCheckBox* box : chkAllgemein_)
        items << Flag(box->isChecked());
    SetzeOption(13, items.join(u';'));
    // The words follow the current language; Wahrheit reads either.
    SetzeOption(16, QStringList{Wort(optScrolling_[0]->isChecked()), Wort(optScrolling_[1]->isChecked()),
                                scrollZeilen_->text()}.join(u';'));
    SetzeOption(23, Flag(chkStartOps_[0]->isChecked()));
    SetzeOption(27, Flag(chkStartOps_[1]->isChecked()));
    items.clear();
    for (QLineEdit* name : katName_)
        items << name->text();
    // Names are joined by CR, not ';', and are read back through HoleKatNamen.
    SetzeOption(6, items.join(u'\r'));
    items.clear();
    for (int k = 0; k < 5; ++k)
        items << katLow_[k]->text() << katHigh_[k]->text();
    SetzeOption(12, items.join(u';'));
    if (!player_->text().isEmpty())
        SetzeOption(4, player_->text());
    items.clear();
    for (QCheckBox* box : chkTag_)
        items << Flag(box->isChecked()) << Flag(!box->testAttribute(Qt::WA_Disabled));
    SetzeOption(8, items.join(u';'));
    items.clear();
    for (QCheckBox* box : chkFormate_)
        items << Flag(box->isChecked());
    SetzeOption(26, items.join(u';'));
    for (int i = 0; i < 3; ++i)
        if (!pfade_[i]->text().isEmpty())
            SetzeOption(kPfadZeilen[i], pfade_[i]->text());
}

QString frmOptions::Ordnerwahl(const QString& titel, const QString& start)
{
    Dateiwahl::Anfrage anfrage;
    anfrage.art = Dateiwahl::Art::Ordner;
    anfrage.titel = titel;
    anfrage.ordner = start.isEmpty() ? Programmordner() : start;
    // An empty start shows the user folder; a cancelled choice returns empty, any other a folder
    // with a trailing slash.
    return MitTrenner(Dateiwahl::Waehle(anfrage, nullptr, this));
}

void frmOptions::cmdSicherungsPfad_Click()
{
    const QString ordner = Ordnerwahl(texte_.value(2), sicherungsPfad_->text());
    if (!ordner.isEmpty())
        sicherungsPfad_->setText(ordner);
}

void frmOptions::cmdHolePfad_Click(int i)
{
    // The numbers of the title texts for the three path buttons.
    static constexpr int titel[3] = {9, 8, 6};
    const QString ordner = Ordnerwahl(texte_.value(titel[i]), pfade_[i]->text());
    if (!ordner.isEmpty())
        pfade_[i]->setText(ordner);
}

void frmOptions::cmdPlayerSuchen_Click()
{
    Dateiwahl::Anfrage anfrage;
    anfrage.art = Dateiwahl::Art::Oeffnen;
    anfrage.titel = texte_.value(4);
    anfrage.filter = texte_.value(3);
    // The dialog proposes "mpv" and opens in the folder of the current player, if one is set.
    anfrage.dateiname = QStringLiteral("mpv");
    if (!player_->text().isEmpty())
        anfrage.ordner = QFileInfo(player_->text()).absolutePath();
    const QString datei = Dateiwahl::Waehle(anfrage, nullptr, this);
    if (!datei.isEmpty())
        player_->setText(datei);
}

bool frmOptions::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* taste = static_cast<QKeyEvent*>(event);
        const auto mods = taste->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (taste->key() == Qt::Key_Tab && mods == Qt::ControlModifier) {
            // Moves to the next tab and wraps from the last back to the first: with five tabs,
            // index 4 goes to 0.
            tabs_->setCurrentIndex((tabs_->currentIndex() + 1) % tabs_->count());
            return true;
        }
        // Only Ctrl alone moves between the tabs.
        if ((taste->key() == Qt::Key_Tab || taste->key() == Qt::Key_Backtab) && (mods & Qt::ControlModifier))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
