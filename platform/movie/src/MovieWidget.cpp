/*
 * Shows each variable it receives as a plain-text line "name = value", rebuilding all lines on
 * every call; QMap keeps them sorted by name, and a repeated name replaces its value.
 */
#include "MovieWidget.h"

#include <QVBoxLayout>

namespace movie {

VariablesMovie::VariablesMovie(QWidget* parent) : MovieWidget(parent), label_(new QLabel(this))
{
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
}

void VariablesMovie::SetVariable(const QString& name, const QString& value)
{
    variables_[name] = value;
    QStringList lines;
    for (auto it = variables_.cbegin(); it != variables_.cend(); ++it)
        lines << it.key() + QStringLiteral(" = ") + it.value();
    label_->setText(lines.join(QLatin1Char('\n')));
}

} // namespace movie
