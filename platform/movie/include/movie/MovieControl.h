#pragma once
// The movie control of the windows: LoadMovie, SetVariable, and the FSCommand signal for the
// commands a movie raises. The file name of a movie selects the native widget that plays it;
// a name without one of its own gets a widget that lists the variables it was sent.
#include <QMap>
#include <QString>
#include <QWidget>

#include <functional>

class QStackedLayout;

namespace movie {

// A native movie: shows what its variables say and raises commands through the control.
class MovieWidget : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void SetVariable(const QString& name, const QString& value) = 0;

signals:
    void FSCommand(const QString& command, const QString& args);
};

using MovieFactory = std::function<MovieWidget*(QWidget* parent)>;

class MovieControl : public QWidget {
    Q_OBJECT
public:
    explicit MovieControl(QWidget* parent = nullptr);

    // Loads the movie `file` into `layer` (only layer 0 is shown). Selected by the file's name,
    // without regard to case and folder.
    void LoadMovie(int layer, const QString& file);
    QString Movie() const { return movie_; }
    void SetVariable(const QString& name, const QString& value);
    QString GetVariable(const QString& name) const { return variables_.value(name); }

    // Makes `fileName` (for example "ZQ-Splash.swf") play in the widget that `factory` makes.
    static void RegisterMovie(const QString& fileName, MovieFactory factory);

signals:
    void FSCommand(const QString& command, const QString& args);

private:
    QStackedLayout* layout_;
    MovieWidget* current_ = nullptr;
    QString movie_;
    QMap<QString, QString> variables_;
};

} // namespace movie
