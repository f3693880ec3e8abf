#pragma once
#include "movie/MovieControl.h"

#include <QStringList>

namespace movie {

// The splash movie: the program's name over a drawn background and the entries of the variable
// "Daten" (entries joined by "|~|", each "Key:Value") as labelled lines: "Version 2.5", the
// company line as it stands, "Build 31", any other entry as "Key: Value". A click raises
// "Geklickt".
class SplashMovie : public MovieWidget {
    Q_OBJECT
    Q_PROPERTY(QStringList Zeilen READ Lines)
public:
    explicit SplashMovie(QWidget* parent = nullptr);
    void SetVariable(const QString& name, const QString& value) override;
    // The entries as shown, one a line (empty entries left out).
    QStringList Lines() const { return lines_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QStringList lines_;
};

} // namespace movie
