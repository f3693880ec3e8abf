/*
 * Puts a window's texts into the user's language, and records them in developer mode, using
 * tblSprachen of the language database. Rows are keyed by window (Formular), control type, control
 * name and index, with a <language id>_LabelText and _ToolTipText column pair per language; rows
 * of type String hold the window's numbered message texts. SetzeFormTexte and LadeStrings open the
 * connection, reopen the table, pick the language column and read the String rows. SetzeFormTexte
 * then hands every other row to WendeAn, which finds the control by object name and index and sets
 * its caption, content or tip. ErfasseFormTexte walks the window the other way and writes 1031
 * rows.
 */
#include "core/basToolsTexte.h"

#include "core/db/DataEnvironment.h"
#include "core/db/basDB_Ops.h"
#include "core/db/Ordner.h"
#include "core/basGlobal.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <map>

namespace basTools {

namespace {

// Sub-language of a German or English locale by country; other languages take the default one.
int Teilsprache(const QLocale& locale)
{
    // For example, German in Austria gives 3, while German in Germany is not listed and gets 1.
    static const std::map<std::pair<QLocale::Language, QLocale::Territory>, int> teile = {
        {{QLocale::German, QLocale::Switzerland}, 2},  {{QLocale::German, QLocale::Austria}, 3},
        {{QLocale::German, QLocale::Luxembourg}, 4},   {{QLocale::German, QLocale::Liechtenstein}, 5},
        {{QLocale::English, QLocale::UnitedKingdom}, 2}, {{QLocale::English, QLocale::Australia}, 3},
        {{QLocale::English, QLocale::Canada}, 4},      {{QLocale::English, QLocale::NewZealand}, 5},
        {{QLocale::English, QLocale::Ireland}, 6},     {{QLocale::French, QLocale::Belgium}, 2},
        {{QLocale::French, QLocale::Canada}, 3},       {{QLocale::French, QLocale::Switzerland}, 4},
    };
    const auto it = teile.find({locale.language(), locale.territory()});
    return it == teile.end() ? 1 : it->second;
}

int Hauptsprache(QLocale::Language sprache)
{
    // These are the primary numbers of the listed languages. Any other language gives 0, which
    // LangIdAusLocale turns into 1033.
    static const std::map<QLocale::Language, int> haupt = {
        {QLocale::Arabic, 0x01},  {QLocale::Bulgarian, 0x02}, {QLocale::Catalan, 0x03}, {QLocale::Chinese, 0x04},
        {QLocale::Czech, 0x05},   {QLocale::Danish, 0x06},    {QLocale::German, 0x07},  {QLocale::Greek, 0x08},
        {QLocale::English, 0x09}, {QLocale::Spanish, 0x0A},   {QLocale::Finnish, 0x0B}, {QLocale::French, 0x0C},
        {QLocale::Hebrew, 0x0D},  {QLocale::Hungarian, 0x0E}, {QLocale::Icelandic, 0x0F}, {QLocale::Italian, 0x10},
        {QLocale::Japanese, 0x11}, {QLocale::Korean, 0x12},   {QLocale::Dutch, 0x13},   {QLocale::NorwegianBokmal, 0x14},
        {QLocale::Polish, 0x15},  {QLocale::Portuguese, 0x16}, {QLocale::Romanian, 0x18}, {QLocale::Russian, 0x19},
        {QLocale::Croatian, 0x1A}, {QLocale::Slovak, 0x1B},   {QLocale::Swedish, 0x1D}, {QLocale::Turkish, 0x1F},
    };
    const auto it = haupt.find(sprache);
    return it == haupt.end() ? 0 : it->second;
}

// These are the five German ids that SetzeFormTexte folds to 1031.
bool IstDeutsch(int id) { return id == 1031 || id == 2055 || id == 3079 || id == 4103 || id == 5127; }

void OeffneVerbindung()
{
    jet::Connection& c = DB().ZQSprachen;
    // A connection that is already open is kept as it is.
    if (c.IsOpen())
        return;
    try {
        // The first attempt uses whatever settings the connection already has. Only if that fails
        // are the language database's path and, when that file is not writable, read mode set
        // before a second attempt; a failure there reaches the caller.
        c.Open();
    } catch (...) {
        c.SetProperty("Data Source", basDB_Ops::Sprachdatenbank().toStdString());
        if (!basDB_Ops::SprachdatenbankSchreibbar())
            c.SetProperty("Mode", "Read");
        c.Open();
    }
}

void FrischeRecordset()
{
    DataEnvironment& db = DB();
    // Oeffne throws on an open recordset, so it is closed before tblSprachen opens it again.
    if (db.rstblSprachen.IsOpen())
        db.rstblSprachen.Close();
    db.tblSprachen();
}

// True when a column's name begins with the language's number.
bool HatSpalten(const jet::Recordset& rs, int sprache)
{
    // The leading digits of each column name are compared as a whole, e.g. "1031_LabelText" yields
    // "1031", which matches 1031 but not 103. A name without leading digits yields an empty text
    // and never matches.
    const std::string nummer = std::to_string(sprache);
    for (int i = 0; i < rs.FieldCount(); ++i) {
        const std::string& name = rs.Fields(i).Name();
        std::size_t ziffern = 0;
        while (ziffern < name.size() && name[ziffern] >= '0' && name[ziffern] <= '9')
            ++ziffern;
        if (name.substr(0, ziffern) == nummer)
            return true;
    }
    return false;
}

QString Feld(const jet::Recordset& rs, const std::string& name)
{
    return QString::fromStdString(rs.GetValue(name).AsText());
}

std::string Quoted(const QString& text)
{
    QString t = text;
    // Single quotes are doubled so the text stays one literal, e.g. O'Neil becomes 'O''Neil'.
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return "'" + t.toStdString() + "'";
}

// Reads the "String" rows of the filter into `strings`: indices 0 to the number of rows, or to
// the highest number when the numbering has gaps; indices without a row stay empty.
void LeseStrings(jet::Recordset& rs, const QString& name, int sprache, QStringList& strings)
{
    rs.SetFilter("Formular =" + Quoted(name) + " AND ControlTyp='String'");
    // Starting from the row count gives the list at least one more entry than there are rows. For
    // example, three rows numbered 0, 1 and 5 give six entries, with 2, 3 and 4 left empty.
    std::int64_t hoechste = rs.RecordCount();
    for (; !rs.Eof(); rs.MoveNext())
        hoechste = std::max<std::int64_t>(hoechste, rs.GetValue("ControlIndex").AsInt());
    // The bound stops a stray large number from building a huge list. The throw comes before
    // strings is cleared, so the caller's list is left as it was.
    if (hoechste > 100000)
        throw std::out_of_range("text number " + std::to_string(hoechste) + " of " + name.toStdString() +
                                " is out of range");
    strings.clear();
    for (std::int64_t i = 0; i <= hoechste; ++i)
        strings.append(QString());
    const std::string spalte = std::to_string(sprache) + "_LabelText";
    // The first pass left the cursor at the end, so it is rewound, but only when there is a row;
    // with no rows the loop below does nothing.
    if (rs.RecordCount() > 0)
        rs.MoveFirst();
    for (; !rs.Eof(); rs.MoveNext()) {
        const auto index = rs.GetValue("ControlIndex").AsInt();
        // Rows with negative indices are skipped. Every other index is at most hoechste, so it
        // fits the list.
        if (index >= 0)
            strings[static_cast<int>(index)] = Feld(rs, spalte);
    }
}

QObject* FindeControl(QWidget* form, const QString& name, int index)
{
    const QList<QObject*> kandidaten = form->findChildren<QObject*>(name);
    for (QObject* o : kandidaten) {
        const QVariant i = o->property("ControlIndex");
        // A negative index asks for a control without the ControlIndex property. Otherwise the
        // property must be present and equal, which tells the members of a control array apart.
        // The first match in findChildren order wins.
        if (index < 0 ? !i.isValid() : (i.isValid() && i.toInt() == index))
            return o;
    }
    return nullptr;
}

void SetzeBeschriftung(QObject* o, const QString& text)
{
    // Sets the caption of menus, actions, labels, every kind of button and group boxes; any other
    // object is left unchanged.
    if (auto* menu = qobject_cast<QMenu*>(o))
        menu->setTitle(text);
    else if (auto* action = qobject_cast<QAction*>(o))
        action->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(o))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(o))
        button->setText(text);
    else if (auto* gruppe = qobject_cast<QGroupBox*>(o))
        gruppe->setTitle(text);
}

void SetzeInhalt(QObject* o, const QString& text)
{
    if (auto* zeile = qobject_cast<QLineEdit*>(o))
        zeile->setText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(o); combo && combo->isEditable())
        combo->setCurrentText(text);
    else if (combo)
        // A list to choose from shows its text only while nothing is chosen.
        combo->setPlaceholderText(text);
    else if (auto* edit = qobject_cast<QTextEdit*>(o))
        edit->setPlainText(text);
    else if (auto* edit2 = qobject_cast<QPlainTextEdit*>(o))
        edit2->setPlainText(text);
}

void SetzeTip(QObject* o, const QString& tip)
{
    // Menus keep their tips, and so do objects that are not widgets, such as actions.
    if (auto* w = qobject_cast<QWidget*>(o); w && !qobject_cast<QMenu*>(o))
        w->setToolTip(tip);
}

QAction* FindeToolbarButton(QWidget* form, const QString& controlName, QToolBar** leiste)
{
    // A toolbar button name has the form toolbar name, "|~|", action name; anything else is not a
    // toolbar button.
    const QStringList teile = controlName.split(QStringLiteral("|~|"));
    if (teile.size() != 2)
        return nullptr;
    auto* toolbar = form->findChild<QToolBar*>(teile.at(0));
    if (!toolbar)
        return nullptr;
    *leiste = toolbar;
    for (QAction* a : toolbar->actions())
        if (a->objectName() == teile.at(1))
            return a;
    return nullptr;
}

void WendeAn(QWidget* form, const QString& typ, const QString& name, int index, const QString& text,
             const QString& tip)
{
    static const QStringList beschriftet = {"Label", "CommandButton", "Menu", "OptionButton", "CheckBox", "Frame"};
    static const QStringList inhalte = {"TextBox", "DataCombo", "ComboBox", "ListBox", "ImageCombo"};
    // Caption types and content types share the lookup by name and index; the two lists decide
    // which setter is used.
    if (beschriftet.contains(typ) || inhalte.contains(typ)) {
        QObject* o = FindeControl(form, name, index);
        if (!o)
            return;
        if (beschriftet.contains(typ))
            SetzeBeschriftung(o, text);
        else
            SetzeInhalt(o, text);
        // Menus get no tip, which matches ErfasseFormTexte recording none for them.
        if (typ != QLatin1String("Menu"))
            SetzeTip(o, tip);
    } else if (typ == QLatin1String("Button") || typ == QLatin1String("ButtonMenu")) {
        QToolBar* leiste = nullptr;
        QAction* button = FindeToolbarButton(form, name, &leiste);
        if (!button)
            return;
        // A Button is found by its name alone; its index is not used.
        if (typ == QLatin1String("Button")) {
            button->setText(text);
            button->setToolTip(tip);
            return;
        }
        auto* knopf = qobject_cast<QToolButton*>(leiste->widgetForAction(button));
        QMenu* menu = knopf ? knopf->menu() : nullptr;
        // ButtonMenu indices count the drop-down's entries from 1, as ErfasseFormTexte numbers
        // them. An index of 0, or one past the last entry, changes nothing.
        if (menu && index >= 1 && index <= menu->actions().size())
            menu->actions().at(index - 1)->setText(text);
    } else if (typ == QLatin1String("TabStrip")) {
        // A tab strip is looked up without an index. For a QTabWidget its own tab bar is used, and
        // the row's index counts the tabs from 1.
        QObject* o = FindeControl(form, name, -1);
        QTabBar* leiste = qobject_cast<QTabBar*>(o);
        if (auto* tabs = qobject_cast<QTabWidget*>(o))
            leiste = tabs->tabBar();
        if (leiste && index >= 1 && index <= leiste->count()) {
            leiste->setTabText(index - 1, text);
            leiste->setTabToolTip(index - 1, tip);
        }
    }
}

} // namespace

int LangIdAusLocale(const QLocale& locale)
{
    // For example, German in Switzerland has primary 0x07 and sub-language 2, giving (2 << 10) | 7
    // = 2055. German in Germany gives (1 << 10) | 7 = 1031. An unlisted language gives 1033
    // whatever its country.
    const int haupt = Hauptsprache(locale.language());
    if (haupt == 0)
        return 1033;
    return (Teilsprache(locale) << 10) | haupt;
}

int GetUserDefaultLangID() { return LangIdAusLocale(QLocale()); }

void SetzeFormTexte(QWidget* form, QStringList& strings)
{
    if (!form)
        return;
    try {
        // Connection errors are swallowed here. What follows runs regardless and stops at its own
        // errors.
        OeffneVerbindung();
    } catch (...) {
    }
    basGlobal::SprachID = GetUserDefaultLangID();
    // Every German variant, e.g. 3079, reads the 1031 columns.
    if (IstDeutsch(basGlobal::SprachID))
        basGlobal::SprachID = 1031;
    jet::Recordset rs;
    try {
        FrischeRecordset();
        rs = DB().rstblSprachen;
        // When the table has no column for the language, the 1033 columns are read instead. If
        // reopening the table fails, the function returns before strings or any control is
        // touched.
        if (!HatSpalten(rs, basGlobal::SprachID))
            basGlobal::SprachID = 1033;
    } catch (...) {
        return;
    }
    const std::string sprache = std::to_string(basGlobal::SprachID);
    const QString name = form->objectName();
    // A failure while reading the message texts does not stop the controls from getting theirs.
    try {
        LeseStrings(rs, name, basGlobal::SprachID, strings);
    } catch (...) {
    }
    try {
        rs.SetFilter("Formular=" + Quoted(name) + " AND ControlTyp<>'String'");
        while (!rs.Eof()) {
            // Each row is tried on its own, so one missing or unusable control does not stop the
            // others. MoveNext stays outside this try so that a failing row is still passed.
            try {
                WendeAn(form, Feld(rs, "ControlTyp"), Feld(rs, "ControlName"),
                        static_cast<int>(rs.GetValue("ControlIndex").AsInt()), Feld(rs, sprache + "_LabelText"),
                        Feld(rs, sprache + "_ToolTipText"));
            } catch (...) {
            }
            rs.MoveNext();
        }
    } catch (...) {
    }
}

void LadeStrings(const QString& name, QStringList& strings)
{
    OeffneVerbindung();
    // Unlike SetzeFormTexte, the exact id is used, so 2055 falls back to 1033 unless tblSprachen
    // has 2055 columns. Every error reaches the caller.
    int sprache = GetUserDefaultLangID();
    FrischeRecordset();
    jet::Recordset rs = DB().rstblSprachen;
    if (!HatSpalten(rs, sprache))
        sprache = 1033;
    LeseStrings(rs, name, sprache, strings);
    rs.Close();
}

void ErfasseFormTexte(QWidget* form)
{
    // Nothing happens outside developer mode or without a window.
    if (!basGlobal::EntwicklerModus || !form)
        return;
    OeffneVerbindung();
    FrischeRecordset();
    jet::Recordset rs = DB().rstblSprachen;
    const QString formular = form->objectName();
    // Writes one row keyed by window, type, name and index. It adds the row when it is missing,
    // then updates its 1031 label and tip columns with whichever texts were given. A failing row
    // is skipped so the rest of the window is still recorded.
    auto zeile = [&](const QString& typ, const QString& name, int index, const QString* text, const QString* tip) {
        try {
            rs.SetFilter("Formular=" + Quoted(formular) + " AND ControlTyp=" + Quoted(typ) +
                         " AND ControlName=" + Quoted(name) + " AND ControlIndex=" + std::to_string(index));
            if (rs.Eof())
                rs.AddNew({"Formular", "ControlTyp", "ControlName", "ControlIndex"},
                          {formular.toStdString(), typ.toStdString(), name.toStdString(), index});
            std::vector<std::string> felder;
            std::vector<jet::Value> werte;
            if (tip) {
                felder.push_back("1031_ToolTipText");
                werte.emplace_back(tip->toStdString());
            }
            if (text) {
                felder.push_back("1031_LabelText");
                werte.emplace_back(text->toStdString());
            }
            if (!felder.empty())
                rs.Update(felder, werte);
        } catch (...) {
        }
    };
    for (QObject* o : form->findChildren<QObject*>()) {
        // Unnamed objects and objects whose names start with qt_ are not recorded.
        if (o->objectName().isEmpty() || o->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QVariant i = o->property("ControlIndex");
        const int index = i.isValid() ? i.toInt() : -1;
        if (auto* toolbar = qobject_cast<QToolBar*>(o)) {
            int position = 0;
            for (QAction* a : toolbar->actions()) {
                // Positions count every action from 1, separators and skipped actions included, so
                // a button keeps its number when the actions around it are skipped.
                ++position;
                // Separators, unnamed actions and actions whose names start with PH are skipped.
                if (a->isSeparator() || a->objectName().isEmpty() || a->objectName().startsWith(QLatin1String("PH")))
                    continue;
                const QString name = toolbar->objectName() + QStringLiteral("|~|") + a->objectName();
                const QString text = a->text(), tip = a->toolTip();
                zeile(QStringLiteral("Button"), name, position, &text, &tip);
                auto* knopf = qobject_cast<QToolButton*>(toolbar->widgetForAction(a));
                if (knopf && knopf->menu()) {
                    int eintrag = 0;
                    // The entries of a drop-down are numbered from 1 and recorded without tips,
                    // matching WendeAn's ButtonMenu lookup.
                    for (QAction* e : knopf->menu()->actions()) {
                        const QString t = e->text();
                        zeile(QStringLiteral("ButtonMenu"), name, ++eintrag, &t, nullptr);
                    }
                }
            }
            // A toolbar itself gets no row of its own.
            continue;
        }
        QString typ, text;
        const QString tip = qobject_cast<QWidget*>(o) ? qobject_cast<QWidget*>(o)->toolTip() : QString();
        if (auto* menu = qobject_cast<QMenu*>(o)) {
            typ = QStringLiteral("Menu");
            text = menu->title();
        } else if (auto* action = qobject_cast<QAction*>(o)) {
            if (action->isSeparator())
                continue;
            typ = QStringLiteral("Menu");
            text = action->text();
        } else if (auto* label = qobject_cast<QLabel*>(o)) {
            typ = QStringLiteral("Label");
            text = label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(o)) {
            typ = QStringLiteral("CommandButton");
            text = button->text();
        } else if (auto* zeileEdit = qobject_cast<QLineEdit*>(o)) {
            typ = QStringLiteral("TextBox");
            text = zeileEdit->text();
        } else {
            continue;
        }
        // Menus and their actions are recorded without tips.
        zeile(typ, o->objectName(), index, &text, typ == QLatin1String("Menu") ? nullptr : &tip);
    }
    rs.Close();
}

} // namespace basTools
