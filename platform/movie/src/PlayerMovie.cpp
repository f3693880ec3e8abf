/*
 * Builds the player's face as a native movie: source box, title list, info line, time bar and
 * transport buttons on the left, rating sliders, switches, locks and number fields on the right.
 * Input comes typed through the Zeige and Setze methods, or as text through SetVariable, which
 * parses the forms the free Text functions write and then calls those methods. User actions leave
 * as FSCommand signals. fuelle_ is set while controls are filled so their handlers raise nothing,
 * and daten_ keeps the received control string so Steuerstring can return items no editor covers.
 */
#include "movie/PlayerMovie.h"

#include <QRegularExpression>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace movie {

namespace {

// Separators of the text forms: |~| between list items, |;| between an item's fields, |@| between
// a source's name and its id. The control string uses plain ~ and ; instead.
const QString kListe = QStringLiteral("|~|");
const QString kPaar = QStringLiteral("|;|");
const QString kQuellPaar = QStringLiteral("|@|");

// The movie registers itself for its file name when the library loads.
[[maybe_unused]] const bool kRegistriert = [] {
    // RegisterMovie reaches the map through a function-local static, so the map exists whichever
    // file's statics are set up first.
    MovieControl::RegisterMovie(QString::fromLatin1(kPlayerMovieDatei),
                                [](QWidget* parent) -> MovieWidget* { return new PlayerMovie(parent); });
    return true;
}();

// Minutes are not wrapped into hours: 125 gives "2:05", 3725 gives "62:05", and a negative count
// shows "0:00".
QString Zeit(int sekunden)
{
    if (sekunden < 0)
        sekunden = 0;
    return QStringLiteral("%1:%2").arg(sekunden / 60).arg(sekunden % 60, 2, 10, QLatin1Char('0'));
}

QToolButton* Knopf(const QString& text, const QString& tipp, QWidget* parent)
{
    auto* k = new QToolButton(parent);
    k->setText(text);
    k->setToolTip(tipp);
    k->setAutoRaise(true);
    k->setMinimumSize(30, 26);
    return k;
}

} // namespace

// Example: ("Fertig", 2, true) gives "Fertig|;|2|;|1"; SetVariable("InfoString") splits it back at
// |;|.
QString InfoText(const QString& text, int nummer, bool marke)
{
    return text + kPaar + QString::number(nummer) + kPaar + (marke ? QStringLiteral("1") : QStringLiteral("0"));
}

// Each title is "id|;|title" and the end mark is an item with id -1. Example: (7, "A") with the
// mark gives "7|;|A|~|-1|;|--- Ende der Playliste ---".
QString PlaylistText(const QVector<PlayerTitel>& titel, bool endeMarke)
{
    QStringList items;
    for (const PlayerTitel& t : titel)
        items << QString::number(t.titelID) + kPaar + t.titel;
    if (endeMarke)
        items << QStringLiteral("-1") + kPaar + QString::fromLatin1(kPlaylistEnde);
    return items.join(kListe);
}

// A heading is its bare name, a source "name|@|id": heading "Listen" and source ("Rock", -4) give
// "Listen|~|Rock|@|-4". SetVariable tells them apart by the presence of |@|.
QString QuellenText(const QVector<PlayerQuelle>& quellen)
{
    QStringList items;
    for (const PlayerQuelle& q : quellen)
        items << (q.ueberschrift ? q.name : q.name + kQuellPaar + QString::number(q.id));
    return items.join(kListe);
}

// The status sets one of four places, so Pause gives "0;1;0;0"; the fourth place stays 0 because
// no status value reaches it.
QString StatusText(PlayerStatus status)
{
    QStringList stellen = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    stellen[static_cast<int>(status)] = QStringLiteral("1");
    return stellen.join(QLatin1Char(';'));
}

PlayerMovie::PlayerMovie(QWidget* parent) : MovieWidget(parent)
{
    setObjectName(QStringLiteral("PlayerMovie"));
    setAutoFillBackground(true);
    // ZeigeInfo starts from a copy of this palette on every call.
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(28, 36, 58));
    p.setColor(QPalette::WindowText, QColor(236, 236, 236));
    p.setColor(QPalette::Base, QColor(18, 24, 40));
    p.setColor(QPalette::Text, QColor(250, 210, 150));
    p.setColor(QPalette::Button, QColor(46, 56, 84));
    p.setColor(QPalette::ButtonText, QColor(240, 240, 240));
    p.setColor(QPalette::Highlight, QColor(236, 134, 32));
    setPalette(p);
    BaueOberflaeche();
}

// Builds every child widget once; the Zeige and Setze methods only refill them. The closing
// ZeigeStatus call needs knopf_ and statusLabel_ built, and makes buttons and label match the
// initial stopped status_.
void PlayerMovie::BaueOberflaeche()
{
    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(8, 6, 8, 8);

    // Heading with the menu and the window buttons.
    auto* oben = new QHBoxLayout;
    kopf_ = new QLabel(QStringLiteral("Quilvaren"), this);
    QFont f = kopf_->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    kopf_->setFont(f);
    menue_ = Knopf(QStringLiteral("\u2630"), QString(), this);
    menue_->setPopupMode(QToolButton::InstantPopup);
    menue_->setMenu(new QMenu(menue_));
    auto* hilfe = Knopf(QStringLiteral("?"), QString(), this);
    auto* tray = Knopf(QStringLiteral("\u2581"), QString(), this);
    auto* ende = Knopf(QStringLiteral("\u2715"), QString(), this);
    // Help raises Taste with no argument, the tray button FensterAktion 1, the close button
    // FensterAktion -1.
    connect(hilfe, &QToolButton::clicked, this, [this] { emit FSCommand(QStringLiteral("Taste"), QString()); });
    connect(tray, &QToolButton::clicked, this, [this] { emit FSCommand(QStringLiteral("FensterAktion"), QStringLiteral("1")); });
    connect(ende, &QToolButton::clicked, this, [this] { emit FSCommand(QStringLiteral("FensterAktion"), QStringLiteral("-1")); });
    oben->addWidget(menue_);
    oben->addWidget(kopf_, 1);
    // No home-page button: the program has no web site.
    for (QToolButton* k : {hilfe, tray, ende})
        oben->addWidget(k);
    haupt->addLayout(oben);

    auto* mitte = new QHBoxLayout;
    haupt->addLayout(mitte, 1);

    // Left: source, titles, info, time and transport.
    auto* links = new QVBoxLayout;
    quelle_ = new QComboBox(this);
    connect(quelle_, &QComboBox::activated, this, &PlayerMovie::QuelleGewaehlt);
    links->addWidget(quelle_);
    titel_ = new QListWidget(this);
    titel_->setObjectName(QStringLiteral("Titelliste"));
    connect(titel_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // Only positive ids raise TitelWahl, so double-clicking the end mark (id -1) does nothing.
        const qint64 id = item->data(Qt::UserRole).toLongLong();
        if (id > 0)
            emit FSCommand(QStringLiteral("TitelWahl"), QString::number(id));
    });
    links->addWidget(titel_, 1);
    info_ = new QLabel(this);
    info_->setWordWrap(true);
    info_->setMinimumHeight(34);
    links->addWidget(info_);
    auto* zeitZeile = new QHBoxLayout;
    fortschritt_ = new QProgressBar(this);
    fortschritt_->setTextVisible(false);
    fortschritt_->setMaximumHeight(8);
    zeit_ = new QLabel(QStringLiteral("-0:00 / 0:00"), this);
    zeitZeile->addWidget(fortschritt_, 1);
    zeitZeile->addWidget(zeit_);
    links->addLayout(zeitZeile);
    auto* transport = new QHBoxLayout;
    // Glyphs every desktop font has.
    const QStringList zeichen = {QStringLiteral("\u25B6"), QStringLiteral("||"), QStringLiteral("\u25A0"),
                                 QStringLiteral("\u25B6|")};
    for (int i = 0; i < 4; ++i) {
        knopf_[i] = Knopf(zeichen[i], QString(), this);
        // Buttons 0 to 2 match the status places and are checkable so ZeigeStatus can mark the
        // current one; each button sends WAControl with its index.
        knopf_[i]->setCheckable(i < 3);
        connect(knopf_[i], &QToolButton::clicked, this,
                [this, i] { emit FSCommand(QStringLiteral("WAControl"), QString::number(i)); });
        transport->addWidget(knopf_[i]);
    }
    statusLabel_ = new QLabel(this);
    transport->addWidget(statusLabel_, 1);
    links->addLayout(transport);
    mitte->addLayout(links, 3);

    // Right: the control-string editors.
    auto* rechts = new QVBoxLayout;
    auto* bewertung = new QGroupBox(this);
    auto* gitter = new QGridLayout(bewertung);
    gitter->setVerticalSpacing(2);
    for (int r = 0; r < 5; ++r) {
        Regler& g = regler_[r];
        g.name = new QLabel(bewertung);
        g.unten = new QSlider(Qt::Horizontal, bewertung);
        g.oben = new QSlider(Qt::Horizontal, bewertung);
        for (QSlider* s : {g.unten, g.oben}) {
            s->setRange(0, 10);
            s->setPageStep(1);
            s->setMinimumWidth(70);
            // While a slider is dragged the movie is busy; its commands wait for the release.
            connect(s, &QSlider::sliderPressed, this, [this] { emit FSCommand(QStringLiteral("BeiDerArbeit"), QStringLiteral("1")); });
            connect(s, &QSlider::sliderReleased, this, [this] { emit FSCommand(QStringLiteral("BeiDerArbeit"), QStringLiteral("0")); });
        }
        // The range stays a range: the lower end never passes the upper one.
        connect(g.unten, &QSlider::valueChanged, this, [&g](int v) {
            if (g.oben->value() < v)
                g.oben->setValue(v);
            g.unten->setToolTip(QString::number(v));
        });
        connect(g.oben, &QSlider::valueChanged, this, [&g](int v) {
            if (g.unten->value() > v)
                g.unten->setValue(v);
            g.oben->setToolTip(QString::number(v));
        });
        g.schalter = new QComboBox(bewertung);
        // Off, on, on for all: the item's index is the switch's value.
        g.schalter->addItems({QString(), QString(), QString()});
        gitter->addWidget(g.name, r, 0);
        gitter->addWidget(g.unten, r, 1);
        gitter->addWidget(g.oben, r, 2);
        gitter->addWidget(g.schalter, r, 3);
    }
    // One row each: they carry the ratings' names.
    for (int i = 0; i < 2; ++i) {
        null_[i] = new QCheckBox(bewertung);
        gitter->addWidget(null_[i], 5 + i, 0, 1, 4);
    }
    rechts->addWidget(bewertung);

    auto* sperren = new QGroupBox(this);
    auto* sg = new QGridLayout(sperren);
    sg->setVerticalSpacing(1);
    for (int i = 0; i < 7; ++i) {
        sperre_[i] = new QCheckBox(sperren);
        sg->addWidget(sperre_[i], i / 2, i % 2);
    }
    // Only lock 6 acts at once, sending the whole control string; the other editors wait for the
    // apply button. fuelle_ keeps ZeigeDaten's own setChecked from raising it.
    connect(sperre_[6], &QCheckBox::toggled, this, [this] {
        if (!fuelle_)
            emit FSCommand(QStringLiteral("PlaylisteAnAus"), Steuerstring());
    });
    for (int i = 0; i < 5; ++i) {
        zahl_[i] = new QSpinBox(sperren);
        // Field 0 takes 0 to 720, fields 1 and 2 up to 99999, fields 3 and 4 up to 999; two per
        // row in rows 4 to 6, with the apply button at row 6, column 1.
        zahl_[i]->setRange(0, i == 0 ? 720 : (i < 3 ? 99999 : 999));
        sg->addWidget(zahl_[i], 4 + i / 2, i % 2);
    }
    uebernehmen_ = new QPushButton(QStringLiteral("\u2714"), sperren);
    connect(uebernehmen_, &QPushButton::clicked, this, [this] { emit FSCommand(QStringLiteral("DatenGeändert"), Steuerstring()); });
    sg->addWidget(uebernehmen_, 6, 1);
    rechts->addWidget(sperren);
    rechts->addStretch(1);
    mitte->addLayout(rechts, 2);

    ZeigeStatus(PlayerStatus::Gestoppt);
}

void PlayerMovie::QuelleGewaehlt(int index)
{
    // Ignored while the box is being filled. A heading sends "Listentitel", a source its id, for
    // example "-4".
    if (fuelle_ || index < 0 || index >= quellen_.size())
        return;
    const PlayerQuelle& q = quellen_[index];
    emit FSCommand(QStringLiteral("StreamingWahl"), q.ueberschrift ? QStringLiteral("Listentitel") : QString::number(q.id));
}

namespace {

// Playing times come as "d|hh:mm:ss"; the info line shows them as a clock does, the days
// counted into the hours ("0|00:04:08" is 00:04:08, "1|01:01:01" is 25:01:01).
QString MitUhrzeiten(QString text)
{
    static const QRegularExpression dauer(QStringLiteral("\\b(\\d+)\\|(\\d{2}):(\\d{2}):(\\d{2})\\b"));
    // Each search restarts where the last match began; the replaced part holds no "|", so it does
    // not match again. Example: "2|03:10:05" gives 2*24+3 = 51 hours, "51:10:05".
    for (QRegularExpressionMatch m = dauer.match(text); m.hasMatch(); m = dauer.match(text, m.capturedStart())) {
        const qint64 stunden = m.captured(1).toLongLong() * 24 + m.captured(2).toLongLong();
        const QString uhr = QStringLiteral("%1:%2:%3").arg(stunden, 2, 10, QLatin1Char('0')).arg(m.captured(3), m.captured(4));
        text.replace(m.capturedStart(), m.capturedLength(), uhr);
    }
    return text;
}

} // namespace

void PlayerMovie::ZeigeInfo(const QString& text, int nummer, bool marke)
{
    infoNummer_ = nummer;
    info_->setText(MitUhrzeiten(text));
    // Number 1 is a warning; a mark is a passing progress note. Set in the label's palette: a
    // style sheet taken off again leaves the label with the application's dark text.
    QPalette p = palette();
    // Because the copy starts from the widget's palette, a plain message (neither 1 nor marked)
    // returns to the light text.
    if (nummer == 1)
        p.setColor(QPalette::WindowText, QColor(255, 120, 90));
    else if (marke)
        p.setColor(QPalette::WindowText, QColor(170, 190, 230));
    info_->setPalette(p);
}

void PlayerMovie::ZeigePlayliste(const QVector<PlayerTitel>& titel, bool endeMarke)
{
    titel_->clear();
    for (int i = 0; i < titel.size(); ++i) {
        // The first row gets the sign and bold type, later rows two spaces, so texts line up;
        // Titelzeilen strips these two characters again.
        auto* item = new QListWidgetItem((i == 0 ? QStringLiteral("\u25B6 ") : QStringLiteral("  ")) + titel[i].titel, titel_);
        item->setData(Qt::UserRole, titel[i].titelID);
        if (i == 0) {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
        }
    }
    if (endeMarke) {
        auto* item = new QListWidgetItem(QString::fromLatin1(kPlaylistEnde), titel_);
        item->setData(Qt::UserRole, -1);
    }
}

void PlayerMovie::ZeigeQuellen(const QVector<PlayerQuelle>& quellen, int index)
{
    // fuelle_ brackets the refill so QuelleGewaehlt raises nothing. quellen_ keeps the entries so
    // a chosen row maps back to its id; an index outside the list leaves no row selected.
    fuelle_ = true;
    quellen_ = quellen;
    quelle_->clear();
    for (const PlayerQuelle& q : quellen) {
        quelle_->addItem(q.ueberschrift ? QStringLiteral("\u2014 %1 \u2014").arg(q.name) : QStringLiteral("  ") + q.name);
        if (q.ueberschrift) {
            QFont f = quelle_->font();
            f.setBold(true);
            quelle_->setItemData(quelle_->count() - 1, f, Qt::FontRole);
        }
    }
    quelle_->setCurrentIndex(index >= 0 && index < quellen.size() ? index : -1);
    fuelle_ = false;
}

int PlayerMovie::QuellenIndex() const { return quelle_->currentIndex(); }

void PlayerMovie::ZeigeStatus(PlayerStatus status)
{
    status_ = status;
    // The value 0 to 2 indexes the buttons, the signs and statustexte_; value() gives an empty
    // word when the list is shorter, and the sign then stands alone.
    const int stelle = static_cast<int>(status);
    for (int i = 0; i < 3; ++i)
        knopf_[i]->setChecked(i == stelle);
    static const char* const zeichen[] = {"\u25B6", "||", "\u25A0"};
    const QString wort = statustexte_.value(stelle);
    statusLabel_->setText(QString::fromUtf8(zeichen[stelle]) + (wort.isEmpty() ? QString() : QLatin1Char(' ') + wort));
}

void PlayerMovie::SetzeStatustexte(const QStringList& texte)
{
    statustexte_ = texte;
    ZeigeStatus(status_);
}

void PlayerMovie::SetzeBeschriftung(const PlayerBeschriftung& texte)
{
    // Shorter lists leave the remaining texts unchanged. Only locks 0 to 5 are named here; lock 6
    // takes its text from ZeigeKnoepfe or the chkLabel variable.
    for (int r = 0; r < 5; ++r) {
        if (r < texte.bewertungen.size())
            regler_[r].name->setText(texte.bewertungen[r]);
        for (int i = 0; i < 3 && i < texte.schalter.size(); ++i)
            regler_[r].schalter->setItemText(i, texte.schalter[i]);
    }
    for (int i = 0; i < 2 && i < texte.nullWerte.size(); ++i)
        null_[i]->setText(texte.nullWerte[i]);
    for (int i = 0; i < 6 && i < texte.sperren.size(); ++i)
        sperre_[i]->setText(texte.sperren[i]);
    for (int i = 0; i < 5 && i < texte.zahlen.size(); ++i)
        zahl_[i]->setPrefix(texte.zahlen[i].isEmpty() ? QString() : texte.zahlen[i] + QLatin1Char(' '));
    uebernehmen_->setToolTip(texte.uebernehmen);
}

void PlayerMovie::ZeigeSongPos(int rest, int laenge)
{
    // Example: rest 30, length 200 shows "-0:30 / 3:20" and fills 170 of 200. A length of 0 gets
    // range 0..1 and value 0, since a 0..0 range would turn the bar into a busy indicator.
    zeit_->setText(QStringLiteral("-%1 / %2").arg(Zeit(rest), Zeit(laenge)));
    fortschritt_->setRange(0, laenge > 0 ? laenge : 1);
    fortschritt_->setValue(laenge > 0 ? std::clamp(laenge - rest, 0, laenge) : 0);
}

QString PlayerMovie::Zeitanzeige() const { return zeit_->text(); }
QString PlayerMovie::Info() const { return info_->text(); }

QStringList PlayerMovie::Titelzeilen() const
{
    QStringList z;
    for (int i = 0; i < titel_->count(); ++i)
        z << titel_->item(i)->text().mid(2);
    return z;
}

void PlayerMovie::ZeigeDaten(const QString& steuerString)
{
    fuelle_ = true;
    // Four groups split by ~, items by ;: group 0 holds five lower ends, five upper ends and five
    // switches; group 1 the two 0-value boxes; group 2 the seven locks; group 3 the five numbers.
    // Missing or non-numeric items read as 0, and the widgets clamp values to their ranges.
    daten_ = steuerString.split(QLatin1Char('~'));
    const auto item = [this](int g, int i) {
        if (g >= daten_.size())
            return 0;
        const QStringList teile = daten_[g].split(QLatin1Char(';'));
        return i < teile.size() ? teile[i].toInt() : 0;
    };
    for (int r = 0; r < 5; ++r) {
        // Upper, lower, then upper again: the last call decides, so a received range arrives as
        // sent whatever the sliders held before, and a lower end above the upper one leaves both
        // at the upper value (7 and 3 give 3..3).
        regler_[r].oben->setValue(item(0, 5 + r));
        regler_[r].unten->setValue(item(0, r));
        regler_[r].oben->setValue(item(0, 5 + r));
        regler_[r].schalter->setCurrentIndex(std::clamp(item(0, 10 + r), 0, 2));
    }
    for (int i = 0; i < 2; ++i)
        null_[i]->setChecked(item(1, i) == 1);
    for (int i = 0; i < 7; ++i)
        sperre_[i]->setChecked(item(2, i) == 1);
    for (int i = 0; i < 5; ++i)
        zahl_[i]->setValue(item(3, i));
    fuelle_ = false;
}

QString PlayerMovie::Steuerstring() const
{
    // Starts from the received groups so items no editor covers survive, then overwrites the
    // edited places, padding short groups with empty items; only four groups come back. Example:
    // received "~1;0;7" with both 0-value boxes now off gives group 1 "0;0;7".
    QList<QStringList> g;
    for (int i = 0; i < 4; ++i)
        g << (i < daten_.size() ? daten_[i].split(QLatin1Char(';')) : QStringList());
    const auto setze = [&g](int gruppe, int i, int wert) {
        while (g[gruppe].size() <= i)
            g[gruppe] << QString();
        g[gruppe][i] = QString::number(wert);
    };
    for (int r = 0; r < 5; ++r) {
        setze(0, r, regler_[r].unten->value());
        setze(0, 5 + r, regler_[r].oben->value());
        setze(0, 10 + r, regler_[r].schalter->currentIndex());
    }
    for (int i = 0; i < 2; ++i)
        setze(1, i, null_[i]->isChecked() ? 1 : 0);
    for (int i = 0; i < 7; ++i)
        setze(2, i, sperre_[i]->isChecked() ? 1 : 0);
    for (int i = 0; i < 5; ++i)
        setze(3, i, zahl_[i]->value());
    QStringList gruppen;
    for (const QStringList& x : g)
        gruppen << x.join(QLatin1Char(';'));
    return gruppen.join(QLatin1Char('~'));
}

void PlayerMovie::ZeigeKnoepfe(const QString& chkLabel, const QString& header)
{
    kopf_->setText(header);
    // An empty chkLabel keeps the lock's current text.
    sperre_[6]->setText(chkLabel.isEmpty() ? sperre_[6]->text() : chkLabel);
}

void PlayerMovie::ZeigeMenues(const QStringList& dbMenu, const QStringList& reglerMenus)
{
    dbMenu_ = dbMenu;
    QMenu* m = menue_->menu();
    m->clear();
    for (int i = 0; i < dbMenu.size(); ++i) {
        // Empty or "-" entries become separators but keep their index, so ["Neu", "-", "Öffnen"]
        // sends DBMenü 0 and 2. dbMenu_ is kept so the ReglerMenus variable can rebuild the menu
        // with only the tips changed.
        if (dbMenu[i].isEmpty() || dbMenu[i] == QLatin1String("-")) {
            m->addSeparator();
            continue;
        }
        m->addAction(dbMenu[i], this, [this, i] { emit FSCommand(QStringLiteral("DBMenü"), QString::number(i)); });
    }
    for (int r = 0; r < 5 && r < reglerMenus.size(); ++r)
        regler_[r].name->setToolTip(reglerMenus[r]);
}

void PlayerMovie::SetVariable(const QString& name, const QString& value)
{
    if (name == QLatin1String("InfoString")) {
        const QStringList t = value.split(kPaar);
        ZeigeInfo(t.value(0), t.value(1).toInt(), t.value(2) == QLatin1String("1"));
    } else if (name == QLatin1String("PlaylistString")) {
        QVector<PlayerTitel> titel;
        bool ende = false;
        for (const QString& item : value.split(kListe, Qt::SkipEmptyParts)) {
            // Split at the first |;|, so a title may hold |;|. An item without |;| is read whole
            // as the id with an empty title; id -1 sets the end mark instead of adding a row.
            const int p = item.indexOf(kPaar);
            const qint64 id = item.left(p).toLongLong();
            if (id == -1) {
                ende = true;
                continue;
            }
            titel.push_back({id, p < 0 ? QString() : item.mid(p + kPaar.size())});
        }
        ZeigePlayliste(titel, ende);
    } else if (name == QLatin1String("StreamingString")) {
        QVector<PlayerQuelle> q;
        for (const QString& item : value.split(kListe, Qt::SkipEmptyParts)) {
            // Split at the last |@|, so a name may hold |@|; an item without it is a heading with
            // id 0.
            const int p = item.lastIndexOf(kQuellPaar);
            if (p < 0)
                q.push_back({item, 0, true});
            else
                q.push_back({item.left(p), item.mid(p + kQuellPaar.size()).toLongLong(), false});
        }
        // The current row is kept if the new list still reaches it.
        ZeigeQuellen(q, quelle_->currentIndex());
    } else if (name == QLatin1String("ListIndex")) {
        fuelle_ = true;
        quelle_->setCurrentIndex(value.toInt());
        fuelle_ = false;
    } else if (name == QLatin1String("WAString")) {
        // The first "1" picks the status: "0;0;1;0" shows stopped. A 1 only in place 3, or none,
        // leaves the status unchanged.
        const int stelle = value.split(QLatin1Char(';')).indexOf(QStringLiteral("1"));
        if (stelle >= 0 && stelle < 3)
            ZeigeStatus(static_cast<PlayerStatus>(stelle));
    } else if (name == QLatin1String("SongPos")) {
        const QStringList t = value.split(QLatin1Char(';'));
        ZeigeSongPos(t.value(0).toInt(), t.value(1).toInt());
    } else if (name == QLatin1String("DatenString")) {
        ZeigeDaten(value);
    } else if (name == QLatin1String("Header")) {
        kopf_->setText(value);
    } else if (name == QLatin1String("chkLabel")) {
        sperre_[6]->setText(value);
    } else if (name == QLatin1String("ReglerMenus")) {
        ZeigeMenues(dbMenu_, value.split(kListe));
    }
}

void PlayerMovie::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        zieht_ = true;
        ziehStart_ = event->globalPosition().toPoint();
    }
}

void PlayerMovie::mouseMoveEvent(QMouseEvent* event)
{
    if (!zieht_)
        return;
    const QPoint jetzt = event->globalPosition().toPoint();
    const QPoint d = jetzt - ziehStart_;
    if (d.isNull())
        return;
    // Each move sends only the step since the last event. The factor 5 turns pixels into 3-twip
    // units: 4 pixels right sends "20;0".
    ziehStart_ = jetzt;
    // The window moves by 3 twips a unit; a pixel is 15 twips.
    emit FSCommand(QStringLiteral("FensterBewegen"), QStringLiteral("%1;%2").arg(d.x() * 5).arg(d.y() * 5));
}

void PlayerMovie::mouseReleaseEvent(QMouseEvent*) { zieht_ = false; }

} // namespace movie
