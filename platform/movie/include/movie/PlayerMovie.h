#pragma once
// The player movie ("Quilvaren-Player6.swf"): the player window's face. The program hands it
// typed values (a title text holding "|~|" or "|;|" stays one field); a movie fed through
// SetVariable reads the same values from their text forms. Its controls raise the player's
// commands through FSCommand.
#include "movie/MovieControl.h"

#include <QString>
#include <QStringList>
#include <QVector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QSlider;
class QSpinBox;
class QToolButton;
class QProgressBar;
class QPushButton;

namespace movie {

inline constexpr const char* kPlayerMovieDatei = "Quilvaren-Player6.swf";

struct PlayerTitel {
    qint64 titelID = 0;
    QString titel;
    bool operator==(const PlayerTitel&) const = default;
};

struct PlayerQuelle {
    QString name;
    qint64 id = 0;              // as option line 21: a search's id, minus a list's id
    bool ueberschrift = false;  // a heading, not a source
    bool operator==(const PlayerQuelle&) const = default;
};

// The texts of the movie's own controls in the interface's language. The movie has none of its
// own: the window hands them over as it hands the sources.
struct PlayerBeschriftung {
    QStringList bewertungen;   // the five ratings' names, Vorrang's first
    QStringList schalter;      // a rating switch's states: off, on, on for all
    QStringList nullWerte;     // the two 0-value switches: the first rating, the four others
    QStringList sperren;       // title, interpreter and previous-day lock, sound file only, length filter, tempo steps
    QStringList zahlen;        // previous-day minutes, shortest and longest length, tempo step, step growth
    QString uebernehmen;       // the apply button's tip
};

// The player's state places: 0 playing, 1 paused, 2 stopped (place 3 is never set).
enum class PlayerStatus { Spielt = 0, Pause = 1, Gestoppt = 2 };

// Text forms of the variables, as a movie fed through SetVariable receives them.
QString InfoText(const QString& text, int nummer, bool marke);
QString PlaylistText(const QVector<PlayerTitel>& titel, bool endeMarke);
QString QuellenText(const QVector<PlayerQuelle>& quellen);
QString StatusText(PlayerStatus status);
inline constexpr const char* kPlaylistEnde = "--- Ende der Playliste ---";

class PlayerMovie : public MovieWidget {
    Q_OBJECT
public:
    explicit PlayerMovie(QWidget* parent = nullptr);

    // Typed input.
    void ZeigeInfo(const QString& text, int nummer, bool marke);
    void ZeigePlayliste(const QVector<PlayerTitel>& titel, bool endeMarke);
    void ZeigeQuellen(const QVector<PlayerQuelle>& quellen, int index);
    void ZeigeStatus(PlayerStatus status);
    // The words beside the state's sign (playing, paused, stopped) in the interface's language;
    // without them the sign stands alone.
    void SetzeStatustexte(const QStringList& texte);
    void SetzeBeschriftung(const PlayerBeschriftung& texte);
    void ZeigeSongPos(int rest, int laenge);
    void ZeigeDaten(const QString& steuerString);
    void ZeigeKnoepfe(const QString& chkLabel, const QString& header);
    // dbMenu: the six entries in command order 0..5; reglerMenus: one text per rating, its tip.
    void ZeigeMenues(const QStringList& dbMenu, const QStringList& reglerMenus);

    // Text input: the same values in their text forms.
    void SetVariable(const QString& name, const QString& value) override;

    // What is shown (tests, and the screenshot's description).
    QStringList Titelzeilen() const;
    QVector<PlayerQuelle> Quellen() const { return quellen_; }
    int QuellenIndex() const;
    QString Info() const;
    int InfoNummer() const { return infoNummer_; }
    PlayerStatus Status() const { return status_; }
    QString Zeitanzeige() const;
    // The control string as the editors now set it (items of the received string that they do
    // not edit are kept).
    QString Steuerstring() const;

    // Raises a command as the controls do.
    void Befehl(const QString& command, const QString& args) { emit FSCommand(command, args); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void BaueOberflaeche();
    void QuelleGewaehlt(int index);
    void Geaendert();

    QLabel* kopf_;
    QLabel* info_;
    QLabel* zeit_;
    QProgressBar* fortschritt_;
    QListWidget* titel_;
    QComboBox* quelle_;
    QToolButton* knopf_[4];
    QToolButton* menue_;
    struct Regler {
        QLabel* name;
        QSlider* unten;
        QSlider* oben;
        QComboBox* schalter;
    } regler_[5];
    QCheckBox* null_[2];
    QCheckBox* sperre_[7];
    QSpinBox* zahl_[5];
    QPushButton* uebernehmen_;
    QLabel* statusLabel_;
    QStringList statustexte_;
    QVector<PlayerQuelle> quellen_;
    QStringList dbMenu_;
    QStringList daten_;   // the received control string's groups
    PlayerStatus status_ = PlayerStatus::Gestoppt;
    int infoNummer_ = 0;
    bool fuelle_ = false;   // controls being filled: no commands
    QPoint ziehStart_;
    bool zieht_ = false;
};

} // namespace movie
