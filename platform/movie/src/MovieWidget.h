#pragma once
#include "movie/MovieControl.h"

#include <QLabel>

namespace movie {

// The movie for a file without a native widget of its own: lists the variables it was sent.
class VariablesMovie : public MovieWidget {
    Q_OBJECT
public:
    explicit VariablesMovie(QWidget* parent = nullptr);
    void SetVariable(const QString& name, const QString& value) override;

private:
    QLabel* label_;
    QMap<QString, QString> variables_;
};

} // namespace movie
