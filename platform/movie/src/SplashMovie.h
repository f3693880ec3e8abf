#pragma once
#include "movie/MovieControl.h"

#include <QStringList>

namespace movie {

// The splash movie: the program's name over a drawn background and the entries of the variable
// "Daten" (entries joined by "|~|", each "Label:Value"). A click raises "Geklickt".
class SplashMovie : public MovieWidget {
    Q_OBJECT
public:
    explicit SplashMovie(QWidget* parent = nullptr);
    void SetVariable(const QString& name, const QString& value) override;
    // The entries as shown, one a line ("Label: Value"; empty entries left out).
    QStringList Lines() const { return lines_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QStringList lines_;
};

} // namespace movie
