#pragma once
// One running program per user: the first start holds a lock file and listens on a local socket
// in the user's runtime folder; a later start asks it to show itself and ends without touching
// the database. One program per data folder as well: a program of another login session (another
// runtime folder) finds the data folder's lock (flock, held for the program's life) taken.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLocalServer;
class QLockFile;

class Einzelinstanz : public QObject {
    Q_OBJECT
public:
    // `name` tells instances apart (tests); the program uses the default.
    explicit Einzelinstanz(const QString& name = QStringLiteral("quilvaren"), QObject* parent = nullptr);
    ~Einzelinstanz() override;

    // True for the first instance, which then listens. False when another runs: it has been asked
    // to show itself (or could not be reached, reported by `Erreicht`). A running instance that
    // takes the request but sends no answer within kAntwortMs (stopped, hanging) has not
    // answered (`Geantwortet`).
    bool IstErste();
    bool Erreicht() const { return erreicht_; }
    bool Geantwortet() const { return geantwortet_; }
    // The data folder of the running instance that answered, as it gave it; none when it gave
    // none (it was still starting).
    std::optional<QString> OrdnerDesErsten() const { return ersterOrdner_; }

    static constexpr int kAntwortMs = 3000;

    // Makes the data folder (0700) where it is missing and takes its lock without waiting; false
    // when another process holds it. Throws std::runtime_error naming the path and the cause.
    bool SperreDatenordner(const QString& ordner);

    // What the first instance does when asked (default: bring the main window to the front, or
    // the player window from the notification area through its hook).
    void SetzeAnzeige(std::function<void()> anzeige) { anzeige_ = std::move(anzeige); }

    // The player window registers how it comes out of the notification area.
    static void SetzeMixerAnzeige(std::function<bool()> anzeige);

    QString Socketpfad() const;

signals:
    void ZeigeDich();

private:
    void NeueVerbindung();
    void ZeigeStandard();

    QString name_;
    std::unique_ptr<QLockFile> sperre_;
    QLocalServer* server_ = nullptr;
    std::function<void()> anzeige_;
    bool erreicht_ = false;
    bool geantwortet_ = false;
    std::optional<QString> ersterOrdner_;
    QString ordner_;   // the locked data folder, told to later starts
    int ordnerSperre_ = -1;
};
